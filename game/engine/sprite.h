// Sprite cells, billboard quads and the rectangle pick of the menus.
#pragma once

#include <d3dx9.h>

// One texture cell. pos is where it is drawn (the translation of its
// transform); the source rectangle is left, top, height, width in pixels.
struct SPRITE_DATA {
    D3DXVECTOR3 pos;
    float left;
    float top;
    float height;
    float width;
    float alpha;      // 0 .. 255
    short texHeight;  // read by BillboardSet only
    short texWidth;   // read by BillboardSet only
    short texIndex;   // into the caller's texture array
};

// The title's variant, with an integer alpha.
struct SPRITE_DATA_EX {
    D3DXVECTOR3 pos;
    float left;
    float top;
    float height;
    float width;
    float zoom;
    float speed;
    short alpha;
    short texIndex;
};

struct COLOR_DATA {
    short red;
    short green;
    short blue;
};

// Vertex format D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct VERTEX {
    D3DXVECTOR3 pos;
    D3DCOLOR color;
    float u;
    float v;
};

// Each draws textures[texIndex] of record i with its source rectangle, the
// centre point (source pixels that land on the transformed position) and the
// record's alpha (truncated to an integer, low 8 bits: 256 is transparent).
void SpriteDraw(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i, D3DXVECTOR3 center);
void SpriteDrawColor(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i,
                     D3DXVECTOR3 center, COLOR_DATA tint);
// matrix x Translation(pos): the matrix acts about the centre point first.
void SpriteDrawMatrix(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i,
                      D3DXVECTOR3 center, D3DXMATRIX matrix);
void SpriteDrawMatrixEx(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA_EX* sprites, short i,
                        D3DXVECTOR3 center, D3DXMATRIX matrix);
// Cell n of a strip of cells of the record's width.
void SpriteDrawCell(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i,
                    D3DXVECTOR3 center, short cell, D3DXMATRIX matrix);
// Translation(pos) x matrix: moved first, then the matrix.
void SpriteDrawMatrixColor(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i,
                           D3DXMATRIX matrix, D3DXVECTOR3 center, short r, short g, short b);

// Fills the four corners of a width x height quad centred at the origin in
// its x-y plane with cell `cell` of record i, sets the vertex format and
// binds the texture; the caller sets the world transform and draws the quad
// as a triangle fan of two triangles.
void BillboardSet(float width, float height, float alpha, IDirect3DTexture9** textures, SPRITE_DATA* sprites,
                  short i, short cell, VERTEX* quad);

// Whether the ray hits the upright rectangle (plane z = center.z) centred at center.
bool HitRayRect(D3DXVECTOR3 center, float width, float height, D3DXVECTOR3 rayPos, D3DXVECTOR3 rayDir);
