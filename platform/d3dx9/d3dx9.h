// The D3DX 9 helpers the game uses: single-precision vector and matrix math
// (row vectors, left-handed), ray-triangle intersection, .x mesh loading,
// texture loading from image files, and the screen-space sprite.
#pragma once

#include <d3d9.h>

#define D3DX_PI 3.141592654f
// Converts degrees to radians in float. The argument is parenthesised, so an expression such as a
// + b converts as a whole; D3DXToRadian(180) gives D3DX_PI.
#define D3DXToRadian(degree) ((degree) * (D3DX_PI / 180.0f))
#define D3DXToDegree(radian) ((radian) * (180.0f / D3DX_PI))

// These sentinels sit at the top of the UINT range. ImageDecode treats each of these three, and 0,
// as "the file's own width or height", so none of them is ever taken as a real size.
#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_DEFAULT_NONPOW2 ((UINT)-2)
#define D3DX_FROM_FILE ((UINT)-3)

// The filter kinds are small codes in the low byte, not separate bits: LINEAR (3) equals NONE |
// POINT. Test them as ImageDecode does, with (filter & 0xff) == D3DX_FILTER_NONE. Flags such as
// DITHER live above that byte and can be ORed in without changing the kind.
#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX (5 << 0)
#define D3DX_FILTER_DITHER (1 << 19)

#define D3DXMESH_32BIT 0x001
#define D3DXMESH_SYSTEMMEM 0x110
#define D3DXMESH_MANAGED 0x220

// Each sprite flag is a separate bit, so any of them can be ORed together for Begin.
#define D3DXSPRITE_DONOTSAVESTATE (1 << 0)
#define D3DXSPRITE_DONOTMODIFY_RENDERSTATE (1 << 1)
#define D3DXSPRITE_OBJECTSPACE (1 << 2)
#define D3DXSPRITE_BILLBOARD (1 << 3)
#define D3DXSPRITE_ALPHABLEND (1 << 4)
#define D3DXSPRITE_SORT_TEXTURE (1 << 5)
#define D3DXSPRITE_SORT_DEPTH_FRONTTOBACK (1 << 6)
#define D3DXSPRITE_SORT_DEPTH_BACKTOFRONT (1 << 7)

// ---- vectors and matrices -------------------------------------------------

struct D3DXVECTOR2 {
    float x, y;
    // The empty default constructor leaves x and y uninitialised, so a default-built vector must
    // be written before it is read.
    D3DXVECTOR2() {}
    D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}
};

// Deriving from D3DVECTOR lets the vector be passed wherever the device takes a D3DVECTOR.
struct D3DXVECTOR3 : public D3DVECTOR {
    // This constructor also leaves the components uninitialised. The float* constructor is
    // explicit, so a bare pointer never turns into a vector unnoticed; it reads f[0] to f[2], so f
    // must hold three floats.
    D3DXVECTOR3() {}
    D3DXVECTOR3(float fx, float fy, float fz) { x = fx; y = fy; z = fz; }
    D3DXVECTOR3(const D3DVECTOR& v) { x = v.x; y = v.y; z = v.z; }
    explicit D3DXVECTOR3(const float* f) { x = f[0]; y = f[1]; z = f[2]; }

    // Exposes x, y and z as three consecutive floats of D3DVECTOR, so the result can be passed
    // where a float[3] is read.
    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    D3DXVECTOR3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    D3DXVECTOR3& operator/=(float f) { x /= f; y /= f; z /= f; return *this; }

    D3DXVECTOR3 operator+() const { return *this; }
    D3DXVECTOR3 operator-() const { return D3DXVECTOR3(-x, -y, -z); }

    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return D3DXVECTOR3(x + v.x, y + v.y, z + v.z); }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return D3DXVECTOR3(x - v.x, y - v.y, z - v.z); }
    D3DXVECTOR3 operator*(float f) const { return D3DXVECTOR3(x * f, y * f, z * f); }
    D3DXVECTOR3 operator/(float f) const { return D3DXVECTOR3(x / f, y / f, z / f); }

    friend D3DXVECTOR3 operator*(float f, const D3DXVECTOR3& v) { return D3DXVECTOR3(f * v.x, f * v.y, f * v.z); }

    // Compares the components exactly: 0.0f and -0.0f are equal, and a vector holding NaN is
    // unequal even to itself.
    bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }
};

struct D3DXVECTOR4 {
    float x, y, z, w;
    D3DXVECTOR4() {}
    D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
};

// D3DMATRIX's m[4][4] and _11 to _44 name the same storage, so the row/column accessors and the
// named fields always agree.
struct D3DXMATRIX : public D3DMATRIX {
    D3DXMATRIX() {}
    D3DXMATRIX(const D3DMATRIX& mat) : D3DMATRIX(mat) {}
    // Copies 16 floats in row-major order, _11 through _44, so f must point at 16 readable floats.
    explicit D3DXMATRIX(const float* f);
    D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
               float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44);

    // Indexes m[row][col], so (3, 0) is _41, the x translation in this row-vector convention.
    float& operator()(UINT row, UINT col) { return m[row][col]; }
    float operator()(UINT row, UINT col) const { return m[row][col]; }
    // This 16-float view starts at _11 and runs row-major, the same order the float* constructor
    // reads.
    operator float*() { return &_11; }
    operator const float*() const { return &_11; }

    // The compound forms assign the whole result back. *= multiplies this on the left, so M *= R
    // makes M apply before R.
    D3DXMATRIX& operator*=(const D3DXMATRIX& mat);
    D3DXMATRIX& operator+=(const D3DXMATRIX& mat);
    D3DXMATRIX& operator-=(const D3DXMATRIX& mat);
    D3DXMATRIX& operator*=(float f);

    // A * B applies A first (row vectors).
    D3DXMATRIX operator*(const D3DXMATRIX& mat) const;
    D3DXMATRIX operator+(const D3DXMATRIX& mat) const;
    D3DXMATRIX operator-(const D3DXMATRIX& mat) const;
    D3DXMATRIX operator*(float f) const;

    // Compares the elements exactly, with the same NaN and signed-zero behaviour as the vector's
    // ==.
    bool operator==(const D3DXMATRIX& mat) const;
    bool operator!=(const D3DXMATRIX& mat) const { return !(*this == mat); }
};

typedef D3DXVECTOR3* LPD3DXVECTOR3;
typedef D3DXMATRIX* LPD3DXMATRIX;

// These write into out and return it, so calls can be nested as arguments. D3DXMatrixInverse
// instead returns null when the matrix is singular.
D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
// Roll about Z first, then pitch about X, then yaw about Y.
D3DXMATRIX* WINAPI D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                                      const D3DXVECTOR3* up);
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf);
// Maps x from l..r and y from b..t onto -1..1, and z from zn..zf onto 0..1.
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                              float zf);
D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
// Null when the matrix is singular; *determinant receives it when given.
D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);

// TransformCoord treats v as a point (w = 1) and divides by the resulting w. TransformNormal
// treats v as a direction and skips the translation row. D3DXVec3Transform returns all four
// components without dividing.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR4* WINAPI D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
float WINAPI D3DXVec3Length(const D3DXVECTOR3* v);
float WINAPI D3DXVec3LengthSq(const D3DXVECTOR3* v);
float WINAPI D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// The zero vector normalises to the zero vector; no component exceeds 1.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
D3DXVECTOR3* WINAPI D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* WINAPI D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* WINAPI D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s);

// Two-sided; a hit at distance 0 counts; edges are inclusive; a ray parallel
// to the triangle's plane never hits. *dist is in units of |dir|; the hit
// point is p0 + u (p1 - p0) + v (p2 - p0).
BOOL WINAPI D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, float* u, float* v,
                             float* dist);

// ---- buffers and meshes ---------------------------------------------------

struct ID3DXBuffer : public IUnknown {
    // Points at the start of the buffer's bytes; GetBufferSize gives their count.
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
typedef ID3DXBuffer* LPD3DXBUFFER;

HRESULT WINAPI D3DXCreateBuffer(DWORD numBytes, LPD3DXBUFFER* buffer);

struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    LPSTR pTextureFilename;
};
typedef D3DXMATERIAL* LPD3DXMATERIAL;

struct D3DXATTRIBUTERANGE {
    // AttribId is the subset number that DrawSubset takes. The subset's faces are FaceStart to
    // FaceStart + FaceCount - 1, so its indices begin at FaceStart * 3. For example, FaceStart 10
    // with FaceCount 4 covers indices 30 to 41.
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

// Vertices are D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 (32 bytes); indices
// are 32-bit (D3DXMESH_32BIT), three per face, faces grouped by subset.
struct ID3DXMesh : public IUnknown {
    virtual HRESULT DrawSubset(DWORD attribId) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetOptions() = 0;
    // This is 32 for the mesh layout above: three position floats, three normal floats and two
    // texture floats, eight floats in all, as MeshVertex lays them out.
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* device) = 0;
    // Each Lock hands out a pointer into the buffer; it must be paired with the matching Unlock.
    virtual HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) = 0;
};
typedef ID3DXMesh* LPD3DXMESH;

// A DirectX .x file (text or binary), all frames flattened with their
// transforms, one subset per material in the file's order.
HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR filename, DWORD options, LPDIRECT3DDEVICE9 device,
                                  LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials,
                                  LPD3DXBUFFER* effectInstances, DWORD* numMaterials, LPD3DXMESH* mesh);
// The A functions take narrow char paths; the unsuffixed names map to them.
#define D3DXLoadMeshFromX D3DXLoadMeshFromXA

// ---- textures -------------------------------------------------------------

enum D3DXIMAGE_FILEFORMAT {
    // ImageDecode's FileFormat returns PNG, BMP or JPG from the file's leading bytes and TGA for
    // anything else, so DDS is never produced there.
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    // Keeps the enum 32 bits wide.
    D3DXIFF_FORCE_DWORD = 0x7fffffff
};

struct D3DXIMAGE_INFO {
    // ImageDecode fills Width and Height with the file's own size, even when the texels are
    // cropped, padded or resampled to another size. It always sets Depth and MipLevels to 1.
    // Format is A8R8G8B8 unless the leading bytes mark a BMP or JPG, which get X8R8G8B8.
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// width/height 0 or D3DX_DEFAULT: the file's size. With D3DX_FILTER_NONE the
// image is copied 1:1 into the top-left corner, cropped or padded with
// transparent black; other filters scale it. BMP and JPG are opaque.
HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR file, UINT width, UINT height,
                                            UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                            LPDIRECT3DTEXTURE9* texture);
HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 device, LPCSTR file, LPDIRECT3DTEXTURE9* texture);
#define D3DXCreateTextureFromFileEx D3DXCreateTextureFromFileExA
#define D3DXCreateTextureFromFile D3DXCreateTextureFromFileA

// ---- sprites --------------------------------------------------------------

// Screen-space quads in pixels of the back buffer, origin top-left, y down.
struct ID3DXSprite : public IUnknown {
    virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* device) = 0;
    virtual HRESULT GetTransform(D3DXMATRIX* transform) = 0;
    virtual HRESULT SetTransform(const D3DXMATRIX* transform) = 0;
    // Draw calls go between Begin and End; flags are the D3DXSPRITE_ bits above.
    virtual HRESULT Begin(DWORD flags) = 0;
    virtual HRESULT Draw(LPDIRECT3DTEXTURE9 texture, const RECT* srcRect, const D3DXVECTOR3* center,
                         const D3DXVECTOR3* position, D3DCOLOR color) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
typedef ID3DXSprite* LPD3DXSPRITE;

HRESULT WINAPI D3DXCreateSprite(LPDIRECT3DDEVICE9 device, LPD3DXSPRITE* sprite);
