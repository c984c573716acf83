/*
 * Draws texture cells through an ID3DXSprite, builds billboard quads and tests rays against
 * upright rectangles. Every draw variant reduces to Draw with three parts: a source rectangle from
 * SourceRect, a transform built around the record's position, and a colour from Argb. The variants
 * differ only in the order of the transform, the tint and the cell. BillboardSet fills vertices
 * instead and leaves the drawing to the caller.
 */
#include "sprite.h"

#include "app.h"

namespace {

// Float to integer by truncation toward zero; a component keeps its low 8 bits.
D3DCOLOR Argb(int a, int r, int g, int b) {
    // Example: an alpha of 300 keeps 300 & 0xff = 44, and 256 becomes 0.
    return ((DWORD)(a & 0xff) << 24) | ((DWORD)(r & 0xff) << 16) | ((DWORD)(g & 0xff) << 8) | (DWORD)(b & 0xff);
}

RECT SourceRect(float left, float top, float width, float height, short cell) {
    RECT r;
    // Cells sit side by side to the right: left 10, width 32 and cell 2 give a rectangle from x 74
    // to x 106.
    r.left = (LONG)(left + cell * width);
    r.top = (LONG)top;
    r.right = (LONG)(left + (cell + 1) * width);
    r.bottom = (LONG)(top + height);
    return r;
}

void Draw(ID3DXSprite* sprite, IDirect3DTexture9* texture, const RECT& rect, const D3DXVECTOR3& center,
          const D3DXMATRIX& transform, D3DCOLOR color) {
    // The transform is set on every call, since the sprite keeps it for its next draws; the
    // position argument is null because the translation carries it.
    sprite->SetTransform(&transform);
    sprite->Draw(texture, &rect, &center, nullptr, color);
}

D3DXMATRIX Translation(const D3DXVECTOR3& p) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, p.x, p.y, p.z);
    return m;
}

}  // namespace

void SpriteDraw(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i, D3DXVECTOR3 center) {
    const SPRITE_DATA& s = sprites[i];
    Draw(sprite, textures[s.texIndex], SourceRect(s.left, s.top, s.width, s.height, 0), center, Translation(s.pos),
         Argb((int)s.alpha, 255, 255, 255));
}

void SpriteDrawColor(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i,
                     D3DXVECTOR3 center, COLOR_DATA tint) {
    const SPRITE_DATA& s = sprites[i];
    Draw(sprite, textures[s.texIndex], SourceRect(s.left, s.top, s.width, s.height, 0), center, Translation(s.pos),
         Argb((int)s.alpha, tint.red, tint.green, tint.blue));
}

void SpriteDrawMatrix(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i,
                      D3DXVECTOR3 center, D3DXMATRIX matrix) {
    const SPRITE_DATA& s = sprites[i];
    Draw(sprite, textures[s.texIndex], SourceRect(s.left, s.top, s.width, s.height, 0), center,
         matrix * Translation(s.pos), Argb((int)s.alpha, 255, 255, 255));
}

void SpriteDrawMatrixEx(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA_EX* sprites, short i,
                        D3DXVECTOR3 center, D3DXMATRIX matrix) {
    const SPRITE_DATA_EX& s = sprites[i];
    // alpha is already an integer here; zoom and speed are not read.
    Draw(sprite, textures[s.texIndex], SourceRect(s.left, s.top, s.width, s.height, 0), center,
         matrix * Translation(s.pos), Argb(s.alpha, 255, 255, 255));
}

void SpriteDrawCell(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i,
                    D3DXVECTOR3 center, short cell, D3DXMATRIX matrix) {
    const SPRITE_DATA& s = sprites[i];
    Draw(sprite, textures[s.texIndex], SourceRect(s.left, s.top, s.width, s.height, cell), center,
         matrix * Translation(s.pos), Argb((int)s.alpha, 255, 255, 255));
}

void SpriteDrawMatrixColor(ID3DXSprite* sprite, IDirect3DTexture9** textures, SPRITE_DATA* sprites, short i,
                           D3DXMATRIX matrix, D3DXVECTOR3 center, short r, short g, short b) {
    const SPRITE_DATA& s = sprites[i];
    // With the translation first, the matrix also acts on pos, so a rotation swings the sprite
    // about the origin.
    Draw(sprite, textures[s.texIndex], SourceRect(s.left, s.top, s.width, s.height, 0), center,
         Translation(s.pos) * matrix, Argb((int)s.alpha, r, g, b));
}

void BillboardSet(float width, float height, float alpha, IDirect3DTexture9** textures, SPRITE_DATA* sprites,
                  short i, short cell, VERTEX* quad) {
    const SPRITE_DATA& s = sprites[i];
    float tw = s.texWidth, th = s.texHeight;
    // The cell's texture coordinates: texture width 256, left 0, width 64 and cell 1 give u from
    // 0.25 to 0.5.
    float u0 = (cell * s.width + s.left) / tw, u1 = (cell * s.width + s.left + s.width) / tw;
    float v0 = s.top / th, v1 = (s.top + s.height) / th;
    D3DCOLOR color = Argb((int)alpha, 255, 255, 255);
    // Top-left, top-right, bottom-right, bottom-left: the order a two-triangle fan needs.
    quad[0] = VERTEX{D3DXVECTOR3(-width / 2, height / 2, 0), color, u0, v0};
    quad[1] = VERTEX{D3DXVECTOR3(width / 2, height / 2, 0), color, u1, v0};
    quad[2] = VERTEX{D3DXVECTOR3(width / 2, -height / 2, 0), color, u1, v1};
    quad[3] = VERTEX{D3DXVECTOR3(-width / 2, -height / 2, 0), color, u0, v1};
    g_pd3dDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    g_pd3dDevice->SetTexture(0, textures[s.texIndex]);
}

bool HitRayRect(D3DXVECTOR3 center, float width, float height, D3DXVECTOR3 rayPos, D3DXVECTOR3 rayDir) {
    D3DXVECTOR3 a = center + D3DXVECTOR3(-width / 2, height / 2, 0);
    D3DXVECTOR3 b = center + D3DXVECTOR3(width / 2, height / 2, 0);
    D3DXVECTOR3 c = center + D3DXVECTOR3(width / 2, -height / 2, 0);
    D3DXVECTOR3 d = center + D3DXVECTOR3(-width / 2, -height / 2, 0);
    float u, v, dist;
    // Triangles a-b-c and a-c-d cover the rectangle; there is no distance limit and the hit
    // distance is dropped.
    return D3DXIntersectTri(&a, &b, &c, &rayPos, &rayDir, &u, &v, &dist) ||
           D3DXIntersectTri(&a, &c, &d, &rayPos, &rayDir, &u, &v, &dist);
}
