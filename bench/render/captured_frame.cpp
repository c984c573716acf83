// A real game frame drawn two ways in one run: by the game's own drawing
// code through the Direct3D layer, and by plain OpenGL 3.3 replaying the draw
// calls recorded from that very frame through the layer's frame hook: the
// same vertices, indices, textures and matrices, each draw's states expressed
// directly as GL states and a program written for them, static buffers for
// the meshes and one upload a frame for the vertices the game hands over per
// draw. The frame is the heaviest scene (stage 3's top level with the boss,
// 30 vermin, full effect pools) at one view. The two alternate in blocks of
// frames so that both see the same machine. Run under Xvfb:
//   LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1 xvfb-run -a -s "-screen 0 1024x768x24"
//       build/bench/render/plain_gl_bench --benchmark_filter=Captured   (one command line)
// PF_BENCH_DUMP=<folder> also writes both pictures as PNG files.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <d3d9_testing.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frame_meter.h"
#include "heavy_scene.h"
#include "plain_gl.h"
#include "stage.h"

namespace {

// ---- the frame as recorded ----

struct Light {
    // Set from the device's light-enable flag at the draw; the light itself is read only when this
    // is true, so a disabled slot keeps the zeroed D3DLIGHT9 that Record's value-initialised Draw
    // gives it.
    bool on;
    D3DLIGHT9 light;
};

// One recorded device call: a clear, a mesh draw from the device's own buffers, or a draw whose
// vertices the game handed over (ARRAYS or INDEXED), with a snapshot of every state the replay
// reads. A clear record fills only kind and the three clear fields; the rest stays zero.
struct Draw {
    PfD3DDrawCall::Kind kind;
    D3DPRIMITIVETYPE type;
    DWORD fvf, stride;
    int mesh = -1;                 // MESH: index into g_meshes
    std::vector<uint8_t> vertices;  // ARRAYS, INDEXED
    std::vector<uint32_t> indices;  // INDEXED (widened), MESH: first index and count below
    // firstIndex and indexCount place a mesh draw inside its mesh's index list; vertexCount is
    // filled only for handed-over draws.
    UINT firstIndex = 0, indexCount = 0, vertexCount = 0;
    // Read from the device at the call; PlainSetup multiplies them as world times view times
    // projection.
    D3DMATRIX world, view, proj;
    DWORD rs[256];  // render states by number (those below 256)
    // Texture stage 0 only; ProgramFor turns these into the fragment shader's colour and alpha
    // expressions.
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    DWORD addressU, addressV, minFilter, magFilter, mipFilter;
    // Index into g_textures, or -1 when stage 0 had no texture or its level 0 could not be
    // described.
    int texture = -1;
    D3DMATERIAL9 material;
    // The device's first 8 light slots, in slot order; LightSetFor and ProgramFor both pack the
    // enabled ones in this same order.
    Light lights[8];
    DWORD clearFlags;
    D3DCOLOR clearColor;
    float clearZ;
};

// A device vertex buffer, keyed by its GL buffer name, with the index buffer of the first draw
// that used it, read back once and shared by every later draw of that buffer.
struct CapturedMesh {
    unsigned vbo;
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
};

// Level 0 of a texture as copied at its first use; levels only tells the replay whether to
// generate mipmaps and which filters to pick.
struct CapturedTexture {
    IDirect3DBaseTexture9* source;
    UINT width, height, levels;
    std::vector<uint32_t> pixels;  // A8R8G8B8, top row first
};

// Filled by Record during the single recorded frame, in call order; PlainSetup turns each entry
// into one g_replay entry.
std::vector<Draw> g_draws;
std::vector<CapturedMesh> g_meshes;
std::vector<CapturedTexture> g_textures;

// The render states Record reads for each draw. Any state not listed here reads as 0 in Draw::rs,
// so ProgramFor and PlainSetup can only rely on these.
const D3DRENDERSTATETYPE kStates[] = {
    D3DRS_ZENABLE,      D3DRS_ZWRITEENABLE, D3DRS_ZFUNC,         D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,    D3DRS_ALPHATESTENABLE, D3DRS_ALPHAREF,   D3DRS_ALPHAFUNC,        D3DRS_CULLMODE,
    D3DRS_LIGHTING,     D3DRS_AMBIENT,      D3DRS_FOGENABLE,     D3DRS_FOGCOLOR,         D3DRS_FOGSTART,
    D3DRS_FOGEND,       D3DRS_FOGTABLEMODE, D3DRS_FOGVERTEXMODE, D3DRS_NORMALIZENORMALS, D3DRS_COLORVERTEX,
    D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_SPECULARENABLE,
    D3DRS_TEXTUREFACTOR, D3DRS_COLORWRITEENABLE};

// Returns the index of the texture's copy in g_textures, copying level 0 on first sight. A null
// texture gives -1, and so does a texture whose level 0 cannot be described. Every base texture is
// treated as a 2D texture, with 4 bytes per texel.
int TextureIndex(IDirect3DBaseTexture9* base) {
    if (!base) return -1;
    for (size_t i = 0; i < g_textures.size(); ++i)
        if (g_textures[i].source == base) return (int)i;
    auto* t = static_cast<IDirect3DTexture9*>(base);
    D3DSURFACE_DESC desc;
    if (t->GetLevelDesc(0, &desc) != D3D_OK) return -1;
    CapturedTexture c{base, desc.Width, desc.Height, t->GetLevelCount(), {}};
    c.pixels.resize((size_t)desc.Width * desc.Height);
    D3DLOCKED_RECT locked;
    // If the lock fails the copy keeps its zero-filled pixels at the texture's full size.
    if (t->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        // Rows are copied one at a time because Pitch can exceed Width*4. For example, a 64-wide
        // texture with a 512-byte pitch takes 256 bytes from the start of each 512-byte row.
        for (UINT y = 0; y < desc.Height; ++y)
            memcpy(&c.pixels[(size_t)y * desc.Width], (const uint8_t*)locked.pBits + (size_t)y * locked.Pitch,
                   desc.Width * 4);
        t->UnlockRect(0);
    }
    g_textures.push_back(std::move(c));
    return (int)g_textures.size() - 1;
}

// The mesh's buffers read back from the device's context, once each.
int MeshIndex(const PfD3DDrawCall& call) {
    // Linear search by GL buffer name. A draw that shares its vertex buffer with an earlier one
    // reuses that capture, including the index buffer read for the earlier draw.
    for (size_t i = 0; i < g_meshes.size(); ++i)
        if (g_meshes[i].vbo == call.vertexBuffer) return (int)i;
    CapturedMesh m;
    m.vbo = call.vertexBuffer;
    GLint size = 0;
    // Using GL_COPY_READ_BUFFER for the read-back leaves the array and element-array bindings
    // untouched.
    glBindBuffer(GL_COPY_READ_BUFFER, call.vertexBuffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    m.vertices.resize(size);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, size, m.vertices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, call.indexBuffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    // The index buffer is read as 32-bit indices, so 6000 bytes give 1500 indices.
    m.indices.resize(size / 4);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, size, m.indices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    g_meshes.push_back(std::move(m));
    return (int)g_meshes.size() - 1;
}

// Draw hook for the one captured frame. It copies the call and reads back, through the device's
// Get methods, every state the replay uses, as the device holds them at the moment of the call.
void Record(IDirect3DDevice9* d, const PfD3DDrawCall& call) {
    Draw r = {};
    r.kind = call.kind;
    // A clear needs no states, so the record returns early with everything else left zero.
    if (call.kind == PfD3DDrawCall::CLEAR) {
        r.clearFlags = call.clearFlags;
        r.clearColor = call.clearColor;
        r.clearZ = call.clearZ;
        g_draws.push_back(std::move(r));
        return;
    }
    r.type = call.type;
    r.fvf = call.fvf;
    r.stride = call.stride;
    if (call.kind == PfD3DDrawCall::MESH) {
        r.mesh = MeshIndex(call);
        r.firstIndex = call.firstIndex;
        r.indexCount = call.indexCount;
    } else {
        r.vertexCount = call.vertexCount;
        // The handed-over vertices are copied as vertexCount times stride bytes, so 4 vertices at
        // stride 24 give 96 bytes.
        const uint8_t* v = (const uint8_t*)call.vertices;
        r.vertices.assign(v, v + (size_t)call.vertexCount * call.stride);
        // 16-bit indices (indexSize 2) are widened and all others are read as 32-bit, so the
        // replay can draw every indexed call with GL_UNSIGNED_INT.
        for (UINT i = 0; i < call.indexCount; ++i)
            r.indices.push_back(call.indexSize == 2 ? ((const uint16_t*)call.indices)[i]
                                                    : ((const uint32_t*)call.indices)[i]);
        r.indexCount = call.indexCount;
    }
    d->GetTransform(D3DTS_WORLD, &r.world);
    d->GetTransform(D3DTS_VIEW, &r.view);
    d->GetTransform(D3DTS_PROJECTION, &r.proj);
    // Each listed state lands in rs at its own enum value; every entry of kStates is below 256,
    // which keeps the index inside the array.
    for (D3DRENDERSTATETYPE s : kStates) d->GetRenderState(s, &r.rs[s]);
    d->GetTextureStageState(0, D3DTSS_COLOROP, &r.colorOp);
    d->GetTextureStageState(0, D3DTSS_COLORARG1, &r.colorArg1);
    d->GetTextureStageState(0, D3DTSS_COLORARG2, &r.colorArg2);
    d->GetTextureStageState(0, D3DTSS_ALPHAOP, &r.alphaOp);
    d->GetTextureStageState(0, D3DTSS_ALPHAARG1, &r.alphaArg1);
    d->GetTextureStageState(0, D3DTSS_ALPHAARG2, &r.alphaArg2);
    d->GetSamplerState(0, D3DSAMP_ADDRESSU, &r.addressU);
    d->GetSamplerState(0, D3DSAMP_ADDRESSV, &r.addressV);
    d->GetSamplerState(0, D3DSAMP_MINFILTER, &r.minFilter);
    d->GetSamplerState(0, D3DSAMP_MAGFILTER, &r.magFilter);
    d->GetSamplerState(0, D3DSAMP_MIPFILTER, &r.mipFilter);
    // GetTexture adds a reference, which is released as soon as the index has been taken.
    IDirect3DBaseTexture9* tex = nullptr;
    d->GetTexture(0, &tex);
    r.texture = TextureIndex(tex);
    if (tex) tex->Release();
    d->GetMaterial(&r.material);
    for (DWORD i = 0; i < 8; ++i) {
        BOOL on = FALSE;
        d->GetLightEnable(i, &on);
        r.lights[i].on = on;
        if (on) d->GetLight(i, &r.lights[i].light);
    }
    g_draws.push_back(std::move(r));
}

// The game's frame as GameFrame draws it in play, without its sub-state work.
void GameDrawFrame() {
    // BeginPlayFrame opens the scene, clears it and sets the camera and lights. The calls after it
    // keep GameFrame's drawing order, so the recorded and the timed layer frames issue the same
    // calls.
    heavy::BeginPlayFrame();
    Stage3Draw(g_PlayTime);
    EnemyDraw();
    EffectDraw();
    HandDraw();
    InterfaceDraw(g_PlayTime, GAME_STATE_PLAY);
    g_pd3dDevice->EndScene();
    g_pd3dDevice->Present(NULL, NULL, NULL, NULL);
}

// ---- the plain GL replay ----

struct GlState {
    // The fixed-function states a draw needs. The struct is compared byte by byte through
    // operator!=, so PlainFrame can skip a whole draw's state setting when nothing has changed.
    bool depthTest, depthMask, blend, cull;
    GLenum depthFunc, src, dst, cullFace;
    GLboolean colorMask[4];
    bool operator!=(const GlState& o) const { return memcmp(this, &o, sizeof *this) != 0; }
};

// Everything PlainFrame needs for one recorded call, worked out once in PlainSetup. For a draw
// this is the program, vertex array, range, GL states, texture and sampler names and uniform
// values; for a clear it is its bits, colour and depth.
struct ReplayDraw {
    int program;
    GLuint vao;
    GLenum mode;
    bool indexed;
    // first and count feed glDrawArrays. For an indexed draw, count is the index count,
    // indexOffset a byte offset into the bound element buffer, and baseVertex is added to each
    // index.
    GLint first;
    GLsizei count;
    uintptr_t indexOffset;
    GLint baseVertex;
    GlState gl;
    GLuint texture, sampler;
    // The matrices are copied from the D3DX matrices in memory order and uploaded with transpose
    // false. material holds diffuse, ambient, emissive and the global ambient as four vec4; fog
    // holds start, end, two zeros, then the colour.
    float wvp[16], wv[16], normal[9], material[16], fog[8], alphaRef;
    int lightSet;  // index into g_lightSets, -1 unlit
    // A clear entry draws nothing; PlainFrame clears and moves on.
    bool clear;
    GLbitfield clearBits;
    float clearColor[4], clearZ;
};

// A linked program and its uniform locations. A location is -1 where the program lacks that
// uniform, and PlainFrame checks this before each upload except uWVP.
struct Program {
    GLuint name;
    GLint wvp, wv, normal, material, lights, fog, alphaRef;
    // The light set last uploaded to this program in the current frame. The value -2 matches no
    // set (not even -1), and PlainFrame resets it every frame so the first lit draw always
    // uploads.
    int lastLightSet = -2;
};

std::vector<Program> g_programs;
// Keyed by the text that defines a program (defines, unrolled lights and both stage expressions),
// so draws that differ only in uniform values share one program.
std::map<std::string, int> g_programIndex;
std::vector<std::vector<float>> g_lightSets;  // per set, 5 vec4 per light, view space
std::vector<ReplayDraw> g_replay;
std::vector<uint8_t> g_dynamic;  // the frame's per-draw vertices and indices, uploaded once a frame
GLuint g_dynamicVbo, g_dynamicIbo;
// The INDEXED draws' 32-bit indices as raw bytes; each such draw's indexOffset points into this.
std::vector<uint8_t> g_dynamicIndices;
// Two windows and contexts. The layer's pair is taken in Setup from whatever is current after the
// game has drawn; the plain replay's pair is its own. The benchmark switches between them before
// each block of frames.
SDL_Window* g_plainWindow;
SDL_GLContext g_plainContext;
SDL_Window* g_layerWindow;
SDL_GLContext g_layerContext;
// Set by any translation step that meets a state the replay cannot express, and holds only the
// last such message. PlainSetup fails whenever it is non-empty.
std::string g_unsupported;

// The lit part of the vertex shader: the material and the lights as the
// draw has them, each light unrolled in place of LIGHTS.
const char* kLitUniforms = R"(uniform mat4 uWV;
uniform mat3 uNormalMat;
uniform vec4 uMaterial[4];  // diffuse, ambient, emissive; the global ambient
uniform vec4 uLights[40];   // per light: position, range; direction, cos(phi/2); diffuse; ambient; attenuation, cos(theta/2)
)";
// Lighting in view space, in the fixed-function manner. amb starts at the global ambient and each
// light adds to amb and dif. The colour is material ambient times amb, plus material diffuse times
// dif, plus emissive, clamped, with alpha taken from the diffuse alpha. p, aNormal and vColor are
// expected from the surrounding vertex shader.
const char* kLitColour = R"(    vec3 eye = (uWV * p).xyz;
    vec3 n = uNormalMat * aNormal;
#ifdef NORMALIZE
    if (dot(n, n) > 0.0) n = normalize(n);
#endif
    vec3 amb = uMaterial[3].rgb, dif = vec3(0.0);
    LIGHTS
    vColor = vec4(clamp(uMaterial[1].rgb * amb + uMaterial[0].rgb * dif + uMaterial[2].rgb, 0.0, 1.0),
                  clamp(uMaterial[0].a, 0.0, 1.0));
)";

// One light, unrolled: position, direction and cone as the light has them.
const char* kPointLight = R"(
    {
        vec3 d = uLights[I * 5].xyz - eye;
        float dist = length(d);
        if (dist <= uLights[I * 5].w) {
            vec3 L = dist > 0.0 ? d / dist : vec3(0.0);
            vec3 k = uLights[I * 5 + 4].xyz;
            float den = k.x + k.y * dist + k.z * dist * dist;
            float att = den > 0.0 ? 1.0 / den : 1.0;
            SPOT
            amb += att * uLights[I * 5 + 3].rgb;
            dif += att * uLights[I * 5 + 2].rgb * max(dot(n, L), 0.0);
        }
    }
)";
// Spot falloff, spliced into kPointLight at SPOT for spot lights only. rho is the cosine between
// the light's axis and the light-to-vertex direction: full strength above cos(theta/2), none at or
// below cos(phi/2), linear in between. For example, inner 0.9, outer 0.7 and rho 0.8 halve att.
const char* kSpot = R"(float rho = dot(-L, uLights[I * 5 + 1].xyz);
            float inner = uLights[I * 5 + 4].w, outer = uLights[I * 5 + 1].w;
            att *= rho > inner ? 1.0 : (rho <= outer ? 0.0 : (rho - outer) / (inner - outer));)";
// A directional light has no range or attenuation; L is its view-space direction reversed. Point
// and spot lights instead skip vertices beyond Range and scale by 1/(a0 + a1·d + a2·d²), so a0=1,
// a1=0.1 at d=10 gives 0.5. A non-positive denominator counts as 1.
const char* kDirectionalLight = R"(
    {
        vec3 L = -uLights[I * 5 + 1].xyz;
        amb += uLights[I * 5 + 3].rgb;
        dif += uLights[I * 5 + 2].rgb * max(dot(n, L), 0.0);
    }
)";

// STAGE_RGB and STAGE_A are replaced by ProgramFor's stage-0 expressions over dif (the vertex
// colour) and tex. The alpha test rounds alpha to 0..255 before comparing, so alpha 0.5 becomes
// 128. Linear fog blends toward the fog colour by (end - z)/(end - start), clamped, so z at the
// start keeps the full colour.
const char* kFs = R"(
in vec4 vColor;
in vec2 vTex;
in float vFogZ;
uniform sampler2D uTex;
uniform vec4 uFog[2];  // start, end; colour
uniform float uAlphaRef;
out vec4 oColor;
void main() {
    vec4 dif = vColor;
#ifdef TEXTURED
    vec4 tex = texture(uTex, vTex);
#endif
    vec4 c;
    c.rgb = (STAGE_RGB).rgb;
    c.a = (STAGE_A).a;
#ifdef ALPHA_CMP
    if (!(floor(c.a * 255.0 + 0.5) ALPHA_CMP uAlphaRef)) discard;
#endif
#ifdef FOG
    c.rgb = mix(uFog[1].rgb, c.rgb, clamp((uFog[0].y - vFogZ) / (uFog[0].y - uFog[0].x), 0.0, 1.0));
#endif
    oColor = c;
}
)";

// Replaces every occurrence, resuming the search after the inserted text so the inserted text is
// never rescanned. For example, "I * 5" becomes "0 * 5" at each index in a light block.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Maps a stage argument to the shader name tex or dif: a texture gives tex and everything else
// gives dif, with CURRENT counted as diffuse, as it is on stage 0. Any other source, or any
// modifier bit, is noted in g_unsupported.
std::string ArgCode(DWORD a) {
    std::string v = (a & D3DTA_SELECTMASK) == D3DTA_TEXTURE ? "tex" : "dif";
    if ((a & D3DTA_SELECTMASK) != D3DTA_TEXTURE && (a & D3DTA_SELECTMASK) != D3DTA_DIFFUSE &&
        (a & D3DTA_SELECTMASK) != D3DTA_CURRENT)
        g_unsupported = "a stage argument other than texture or diffuse";
    if (a & ~D3DTA_SELECTMASK) g_unsupported = "a stage argument modifier";
    return v;
}

// Builds the expression for a stage operation. DISABLE passes the diffuse, the two selects take
// one argument, and MODULATE multiplies, so MODULATE of TEXTURE and DIFFUSE gives "tex * dif". Any
// other operation is noted as unsupported and falls back to dif.
std::string OpCode(DWORD op, DWORD a1, DWORD a2) {
    switch (op) {
    case D3DTOP_DISABLE: return "dif";
    case D3DTOP_SELECTARG1: return ArgCode(a1);
    case D3DTOP_SELECTARG2: return ArgCode(a2);
    case D3DTOP_MODULATE: return ArgCode(a1) + " * " + ArgCode(a2);
    default: g_unsupported = "stage operation " + std::to_string(op); return "dif";
    }
}

// Gives the GLSL operator for the alpha test. NEVER and ALWAYS give null, so ProgramFor adds no
// ALPHA_CMP and every fragment passes.
const char* Compare(DWORD f) {
    switch (f) {
    case D3DCMP_LESS: return "<";
    case D3DCMP_EQUAL: return "==";
    case D3DCMP_LESSEQUAL: return "<=";
    case D3DCMP_GREATER: return ">";
    case D3DCMP_NOTEQUAL: return "!=";
    case D3DCMP_GREATEREQUAL: return ">=";
    default: return nullptr;  // never or always: not in this frame
    }
}

// Finds or builds the program for a draw. The defines and unrolled lights reproduce its
// fixed-function setup, and their text plus the two stage expressions forms the cache key.
// Lighting applies only with LIGHTING on and normals in the format; unlit vertices that carry a
// diffuse colour pass it on instead.
int ProgramFor(const Draw& d) {
    const bool lit = d.rs[D3DRS_LIGHTING] && (d.fvf & D3DFVF_NORMAL);
    const bool textured = d.texture >= 0;
    std::string defines = "#version 330 core\n";
    std::string lights;
    if (lit) {
        defines += "#define LIT\n";
        if (d.rs[D3DRS_NORMALIZENORMALS]) defines += "#define NORMALIZE\n";
        // A lit colour here comes from the material alone, so a lit draw that takes colour from
        // its vertices is marked unsupported.
        if ((d.fvf & D3DFVF_DIFFUSE) && d.rs[D3DRS_COLORVERTEX]) g_unsupported = "lit vertices with their colour";
        int n = 0;
        for (const Light& l : d.lights) {
            if (!l.on) continue;
            std::string one = l.light.Type == D3DLIGHT_DIRECTIONAL ? kDirectionalLight : kPointLight;
            one = Replace(one, "SPOT", l.light.Type == D3DLIGHT_SPOT ? kSpot : "");
            // Each enabled light gets the next packed index n, in the order LightSetFor uses. With
            // lights 0 and 3 on, light 3 reads uLights[1 * 5 ...].
            lights += Replace(one, "I * 5", std::to_string(n) + " * 5");
            defines += "// light " + std::to_string(l.light.Type) + "\n";
            ++n;
        }
    } else if (d.fvf & D3DFVF_DIFFUSE) {
        defines += "#define VERTEX_COLOR\n";
    }
    bool needsTex = false;
    std::string color = OpCode(d.colorOp, d.colorArg1, d.colorArg2);
    // Alpha follows the diffuse when either operation is disabled, since a disabled colour
    // operation ends the stage cascade.
    std::string alpha = d.alphaOp == D3DTOP_DISABLE || d.colorOp == D3DTOP_DISABLE
                            ? "dif"
                            : OpCode(d.alphaOp, d.alphaArg1, d.alphaArg2);
    if (!textured) {
        // A stage that reads a texture with none bound passes the diffuse on.
        if (color.find("tex") != std::string::npos) color = "dif";
        if (alpha.find("tex") != std::string::npos) alpha = "dif";
    }
    // TEXTURED declares the texture sample in the shader, and is set only when a texture is bound
    // and an expression reads it.
    needsTex = textured && (color.find("tex") != std::string::npos || alpha.find("tex") != std::string::npos);
    if (needsTex) defines += "#define TEXTURED\n";
    // A null comparison (never or always) leaves the alpha test out altogether.
    if (d.rs[D3DRS_ALPHATESTENABLE] && Compare(d.rs[D3DRS_ALPHAFUNC]))
        defines += std::string("#define ALPHA_CMP ") + Compare(d.rs[D3DRS_ALPHAFUNC]) + "\n";
    // With fog on, table mode LINEAR defines FOG. Any other table mode except NONE is noted as
    // unsupported, and NONE leaves the draw unfogged.
    if (d.rs[D3DRS_FOGENABLE] && d.rs[D3DRS_FOGTABLEMODE] == D3DFOG_LINEAR) defines += "#define FOG\n";
    else if (d.rs[D3DRS_FOGENABLE] && d.rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE) g_unsupported = "fog other than linear";
    std::string key = defines + lights + color + "|" + alpha;
    auto found = g_programIndex.find(key);
    if (found != g_programIndex.end()) return found->second;
    Program p = {};
    // Both shaders get the same defines. The vertex shader is plaingl's with the lit pieces
    // inserted and LIGHTS replaced by the unrolled lights; the fragment shader gets the two stage
    // expressions.
    p.name = plaingl::LinkProgram(defines + Replace(plaingl::VertexShader(kLitUniforms, kLitColour), "LIGHTS", lights),
                                  defines + Replace(Replace(kFs, "STAGE_RGB", color), "STAGE_A", alpha),
                                  "captured frame");
    // A location is -1 for a uniform the program lacks or does not use, such as uWV in an unlit
    // program; PlainFrame checks for this before uploading.
    auto loc = [&](const char* n) { return glGetUniformLocation(p.name, n); };
    p.wvp = loc("uWVP");
    p.wv = loc("uWV");
    p.normal = loc("uNormalMat");
    p.material = loc("uMaterial");
    p.lights = loc("uLights");
    p.fog = loc("uFog");
    p.alphaRef = loc("uAlphaRef");
    // The sampler uniform is set to unit 0 once here; PlainFrame binds every texture and sampler
    // on that unit.
    glUseProgram(p.name);
    glUniform1i(loc("uTex"), 0);
    g_programs.push_back(p);
    g_programIndex[key] = (int)g_programs.size() - 1;
    return (int)g_programs.size() - 1;
}

// Any factor not listed is noted as unsupported and becomes GL_ONE.
GLenum Blend(DWORD b) {
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: g_unsupported = "blend factor " + std::to_string(b); return GL_ONE;
    }
}

// ALWAYS and any unknown value both become GL_ALWAYS.
GLenum DepthFunc(DWORD f) {
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// Splits a D3DCOLOR (ARGB packed in 32 bits) into RGBA floats, so 0x80FF0000 gives 1, 0, 0, 0.502.
void Floats(DWORD c, float* out) {
    out[0] = ((c >> 16) & 0xff) / 255.0f;
    out[1] = ((c >> 8) & 0xff) / 255.0f;
    out[2] = (c & 0xff) / 255.0f;
    out[3] = ((c >> 24) & 0xff) / 255.0f;
}

// Packs the enabled lights, 20 floats each, in the layout uLights expects. Positions are moved
// into view space as points, and directions as normals, then normalised. Phi and Theta are full
// cone angles, so the cosines of their halves are stored. Identical sets, compared exactly by
// linear search, share one index.
int LightSetFor(const Draw& d) {
    const D3DXMATRIX view(d.view);
    std::vector<float> set;
    for (const Light& l : d.lights) {
        if (!l.on) continue;
        const D3DLIGHT9& L = l.light;
        D3DXVECTOR3 pos(L.Position.x, L.Position.y, L.Position.z), dir(L.Direction.x, L.Direction.y, L.Direction.z);
        D3DXVECTOR3 vp, vd;
        D3DXVec3TransformCoord(&vp, &pos, &view);
        D3DXVec3TransformNormal(&vd, &dir, &view);
        D3DXVec3Normalize(&vd, &vd);
        float v[20] = {vp.x, vp.y, vp.z, L.Range, vd.x, vd.y, vd.z, cosf(L.Phi / 2),
                       L.Diffuse.r, L.Diffuse.g, L.Diffuse.b, L.Diffuse.a, L.Ambient.r, L.Ambient.g, L.Ambient.b,
                       L.Ambient.a, L.Attenuation0, L.Attenuation1, L.Attenuation2, cosf(L.Theta / 2)};
        set.insert(set.end(), v, v + 20);
    }
    for (size_t i = 0; i < g_lightSets.size(); ++i)
        if (g_lightSets[i] == set) return (int)i;
    g_lightSets.push_back(set);
    return (int)g_lightSets.size() - 1;
}

// Builds a vertex array for one vertex format, laid out in FVF order from base: attribute 0 is the
// position, 1 the normal, 2 the colour, 3 the first texture-coordinate pair. XYZ|NORMAL|TEX1 at
// stride 32 puts the normal at 12 and texcoords at 24.
GLuint VertexArray(GLuint vbo, GLuint ibo, DWORD fvf, DWORD stride, size_t base) {
    GLuint vao;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The element-buffer binding is stored in the vertex array, so binding the array later also
    // brings back its index buffer.
    if (ibo) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    size_t offset = base;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offset);
    offset += 12;
    if (fvf & D3DFVF_NORMAL) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offset);
        offset += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        glEnableVertexAttribArray(2);
        // A size of GL_BGRA reads a D3DCOLOR's stored bytes into RGBA order, normalised to 0..1.
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offset);
        offset += 4;
    }
    // Whatever the texture count, only the first pair of floats is used.
    if (fvf & D3DFVF_TEXCOUNT_MASK) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offset);
    }
    glBindVertexArray(0);
    return vao;
}

// TRIANGLELIST and any unlisted type give GL_TRIANGLES.
GLenum Mode(D3DPRIMITIVETYPE t) {
    switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Everything a plain program would prepare once: buffers, textures,
// samplers, programs, and per draw its matrices, states and uniforms.
bool PlainSetup() {
    // Opens a hidden window at the game's 640x480 with its own 3.3 core context, which is current
    // from here on; the benchmark makes the layer's context current again when it needs it.
    g_plainWindow = SDL_CreateWindow("captured frame", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!g_plainWindow) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    g_plainContext = SDL_GL_CreateContext(g_plainWindow);
    if (!g_plainContext) return false;
    SDL_GL_MakeCurrent(g_plainWindow, g_plainContext);
    // Swap interval 0, so the plain frame's swap never waits for a refresh.
    SDL_GL_SetSwapInterval(0);
    std::vector<GLuint> meshVbo, meshIbo;
    for (const CapturedMesh& m : g_meshes) {
        GLuint b[2];
        glGenBuffers(2, b);
        glBindBuffer(GL_ARRAY_BUFFER, b[0]);
        glBufferData(GL_ARRAY_BUFFER, m.vertices.size(), m.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, b[1]);  // no vertex array is bound yet
        glBufferData(GL_ARRAY_BUFFER, m.indices.size() * 4, m.indices.data(), GL_STATIC_DRAW);
        meshVbo.push_back(b[0]);
        meshIbo.push_back(b[1]);
    }
    std::vector<GLuint> textures;
    for (const CapturedTexture& t : g_textures) {
        GLuint name;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // GL_BGRA with UNSIGNED_INT_8_8_8_8_REV takes each A8R8G8B8 texel as stored. Only level 0
        // is uploaded; the other levels are generated when the texture had them, otherwise the
        // maximum level is 0 so the texture is complete without mipmaps.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     t.pixels.data());
        if (t.levels > 1) glGenerateMipmap(GL_TEXTURE_2D);
        else glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        textures.push_back(name);
    }
    // Samplers are shared by draws with the same address modes, filters and level count.
    std::map<std::vector<DWORD>, GLuint> samplers;
    glGenBuffers(1, &g_dynamicVbo);
    glGenBuffers(1, &g_dynamicIbo);
    // Mesh draws get one vertex array per mesh and format. Handed-over draws share one per format
    // and stride, all over the single dynamic buffer pair, and are told apart by first or
    // baseVertex.
    std::map<std::pair<int, DWORD>, GLuint> meshVaos;  // per mesh and format
    std::map<std::pair<DWORD, DWORD>, GLuint> dynamicVaos;
    for (const Draw& d : g_draws) {
        ReplayDraw r = {};
        if (d.kind == PfD3DDrawCall::CLEAR) {
            r.clear = true;
            if (d.clearFlags & D3DCLEAR_TARGET) r.clearBits |= GL_COLOR_BUFFER_BIT;
            if (d.clearFlags & D3DCLEAR_ZBUFFER) r.clearBits |= GL_DEPTH_BUFFER_BIT;
            Floats(d.clearColor, r.clearColor);
            r.clearZ = d.clearZ;
            g_replay.push_back(r);
            continue;
        }
        r.program = ProgramFor(d);
        r.mode = Mode(d.type);
        if (d.kind == PfD3DDrawCall::MESH) {
            auto key = std::make_pair(d.mesh, d.fvf);
            if (!meshVaos.count(key)) meshVaos[key] = VertexArray(meshVbo[d.mesh], meshIbo[d.mesh], d.fvf, d.stride, 0);
            r.vao = meshVaos[key];
            r.indexed = true;
            r.count = d.indexCount;
            // A byte offset at 4 bytes per index, so firstIndex 300 starts at byte 1200.
            r.indexOffset = (uintptr_t)d.firstIndex * 4;
        } else {
            auto key = std::make_pair(d.fvf, d.stride);
            if (!dynamicVaos.count(key)) dynamicVaos[key] = VertexArray(g_dynamicVbo, g_dynamicIbo, d.fvf, d.stride, 0);
            r.vao = dynamicVaos[key];
            // Each draw's vertices go at a multiple of its stride.
            size_t at = (g_dynamic.size() + d.stride - 1) / d.stride * d.stride;
            // The gap is zero-filled by resize. With 100 bytes in use at stride 24, the draw
            // starts at byte 120, which is vertex 5.
            g_dynamic.resize(at);
            g_dynamic.insert(g_dynamic.end(), d.vertices.begin(), d.vertices.end());
            if (d.kind == PfD3DDrawCall::INDEXED) {
                r.indexed = true;
                // The indices are kept as captured; baseVertex shifts them onto this draw's
                // vertices within the shared buffer.
                r.indexOffset = g_dynamicIndices.size();
                r.baseVertex = (GLint)(at / d.stride);
                const uint8_t* p = (const uint8_t*)d.indices.data();
                g_dynamicIndices.insert(g_dynamicIndices.end(), p, p + d.indices.size() * 4);
                r.count = d.indexCount;
            } else {
                r.first = (GLint)(at / d.stride);
                r.count = d.vertexCount;
            }
        }
        // Maps the render states to GL states. CULLMODE CW culls clockwise faces, which are GL's
        // front faces once glFrontFace(GL_CW) is set, hence GL_FRONT; CCW maps to GL_BACK.
        r.gl.depthTest = d.rs[D3DRS_ZENABLE] != 0;
        r.gl.depthMask = d.rs[D3DRS_ZWRITEENABLE] != 0;
        r.gl.depthFunc = DepthFunc(d.rs[D3DRS_ZFUNC]);
        r.gl.blend = d.rs[D3DRS_ALPHABLENDENABLE] != 0;
        r.gl.src = Blend(d.rs[D3DRS_SRCBLEND]);
        r.gl.dst = Blend(d.rs[D3DRS_DESTBLEND]);
        r.gl.cull = d.rs[D3DRS_CULLMODE] != D3DCULL_NONE;
        r.gl.cullFace = d.rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK;
        // Bits 0 to 3 of COLORWRITEENABLE are red, green, blue and alpha, the same order as
        // glColorMask takes them.
        for (int c = 0; c < 4; ++c) r.gl.colorMask[c] = (d.rs[D3DRS_COLORWRITEENABLE] >> c) & 1;
        r.texture = d.texture >= 0 ? textures[d.texture] : 0;
        // The level count is part of the key because mipmapped filtering is chosen only for a
        // texture with more than one level.
        std::vector<DWORD> sk = {d.addressU, d.addressV, d.minFilter, d.magFilter, d.mipFilter,
                                 d.texture >= 0 ? g_textures[d.texture].levels : 1u};
        if (!samplers.count(sk)) {
            GLuint s;
            glGenSamplers(1, &s);
            // CLAMP and MIRROR get their GL modes; WRAP and any other mode give GL_REPEAT.
            auto wrap = [](DWORD a) { return a == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : a == D3DTADDRESS_MIRROR ? GL_MIRRORED_REPEAT : GL_REPEAT; };
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap(d.addressU));
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap(d.addressV));
            // POINT means nearest and anything else means linear. Mip filtering needs more than
            // one level and a mip filter other than NONE, so min LINEAR with mip POINT on 8 levels
            // gives GL_LINEAR_MIPMAP_NEAREST.
            bool mips = sk[5] > 1 && d.mipFilter != D3DTEXF_NONE;
            bool linMin = d.minFilter != D3DTEXF_POINT, linMip = d.mipFilter == D3DTEXF_LINEAR;
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER,
                                !mips ? (linMin ? GL_LINEAR : GL_NEAREST)
                                      : linMin ? (linMip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                               : (linMip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, d.magFilter == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
            samplers[sk] = s;
        }
        r.sampler = samplers[sk];
        const D3DXMATRIX world(d.world), view(d.view), proj(d.proj);
        // Multiplied in the row-vector order of the D3DX matrices: world, then view, then
        // projection.
        D3DXMATRIX wv = world * view, wvp = wv * proj;
        memcpy(r.wvp, &wvp._11, sizeof r.wvp);
        memcpy(r.wv, &wv._11, sizeof r.wv);
        plaingl::NormalMatrix(wv, r.normal);
        const bool lit = d.rs[D3DRS_LIGHTING] && (d.fvf & D3DFVF_NORMAL);
        // Unlit draws keep light set -1; PlainFrame reads a set only for a program that has light
        // uniforms.
        r.lightSet = lit ? LightSetFor(d) : -1;
        float ambient[4];
        Floats(d.rs[D3DRS_AMBIENT], ambient);
        const D3DMATERIAL9& m = d.material;
        float mat[16] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a, m.Ambient.r, m.Ambient.g, m.Ambient.b,
                         m.Ambient.a, m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a,
                         ambient[0], ambient[1], ambient[2], ambient[3]};
        memcpy(r.material, mat, sizeof mat);
        float start, end;
        // FOGSTART and FOGEND hold float bits inside a DWORD, so they are copied bitwise rather
        // than converted.
        memcpy(&start, &d.rs[D3DRS_FOGSTART], 4);
        memcpy(&end, &d.rs[D3DRS_FOGEND], 4);
        r.fog[0] = start;
        r.fog[1] = end;
        Floats(d.rs[D3DRS_FOGCOLOR], r.fog + 4);
        // ALPHAREF is compared in the shader against alpha scaled to 0..255.
        r.alphaRef = (float)d.rs[D3DRS_ALPHAREF];
        g_replay.push_back(r);
    }
    // Sizes the dynamic buffers once here; PlainFrame re-specifies and refills them every frame.
    glBindBuffer(GL_ARRAY_BUFFER, g_dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, g_dynamic.size(), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, g_dynamicIbo);
    glBufferData(GL_ARRAY_BUFFER, g_dynamicIndices.size(), nullptr, GL_STREAM_DRAW);
    glViewport(0, 0, 640, 480);
    glFrontFace(GL_CW);  // Direct3D's front faces are clockwise on screen
    glActiveTexture(GL_TEXTURE0);
    // Any GL error raised during setup counts as unsupported.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) g_unsupported = "GL error " + std::to_string(error);
    return g_unsupported.empty();
}

// Replays g_replay. It uploads the dynamic vertex and index bytes once, then for each draw changes
// only the states, program, uniforms, texture, sampler and vertex array that differ from the
// previous draw, then draws. It ends with a swap.
void PlainFrame() {
    // The vertices the game hands over per draw: one upload for the frame.
    glBindBuffer(GL_ARRAY_BUFFER, g_dynamicVbo);
    // Re-specifying the store with no data before filling it is the usual orphaning pattern, so
    // the upload need not wait for draws still reading the old store.
    glBufferData(GL_ARRAY_BUFFER, g_dynamic.size(), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, g_dynamic.size(), g_dynamic.data());
    // The index bytes also go through GL_ARRAY_BUFFER, which leaves the element binding held by
    // whichever vertex array is bound alone.
    glBindBuffer(GL_ARRAY_BUFFER, g_dynamicIbo);
    glBufferData(GL_ARRAY_BUFFER, g_dynamicIndices.size(), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, g_dynamicIndices.size(), g_dynamicIndices.data());
    // now holds the last states that were set. first forces all of them to be set at the start and
    // after each clear, because a clear changes the depth and colour masks.
    GlState now = {};
    bool first = true;
    int program = -1;
    GLuint vao = 0, texture = ~0u, sampler = ~0u;
    // Resetting here makes each program's light set upload at least once per frame.
    for (Program& p : g_programs) p.lastLightSet = -2;
    for (const ReplayDraw& r : g_replay) {
        if (r.clear) {
            // Depth and colour writes must be on for glClear to reach those buffers.
            glDepthMask(GL_TRUE);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(r.clearColor[0], r.clearColor[1], r.clearColor[2], r.clearColor[3]);
            glClearDepth(r.clearZ);
            glClear(r.clearBits);
            first = true;
            continue;
        }
        const GlState& g = r.gl;
        if (first || g != now) {
            if (first || g.depthTest != now.depthTest) (g.depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
            if (first || g.depthMask != now.depthMask) glDepthMask(g.depthMask);
            if (first || g.depthFunc != now.depthFunc) glDepthFunc(g.depthFunc);
            if (first || g.blend != now.blend) (g.blend ? glEnable : glDisable)(GL_BLEND);
            if (first || g.src != now.src || g.dst != now.dst) glBlendFunc(g.src, g.dst);
            if (first || g.cull != now.cull) (g.cull ? glEnable : glDisable)(GL_CULL_FACE);
            if (first || g.cullFace != now.cullFace) glCullFace(g.cullFace);
            if (first || memcmp(g.colorMask, now.colorMask, 4) != 0)
                glColorMask(g.colorMask[0], g.colorMask[1], g.colorMask[2], g.colorMask[3]);
            now = g;
            first = false;
        }
        Program& p = g_programs[r.program];
        if (r.program != program) {
            glUseProgram(p.name);
            program = r.program;
        }
        // The world-view-projection matrix is uploaded for every draw; the rest only where the
        // program has the uniform.
        glUniformMatrix4fv(p.wvp, 1, GL_FALSE, r.wvp);
        if (p.wv >= 0) {
            glUniformMatrix4fv(p.wv, 1, GL_FALSE, r.wv);
            glUniformMatrix3fv(p.normal, 1, GL_FALSE, r.normal);
            glUniform4fv(p.material, 4, r.material);
            // The set is uploaded only when it differs from the one this program holds; each light
            // takes 5 vec4, that is 20 floats.
            if (r.lightSet != p.lastLightSet && p.lights >= 0) {
                const std::vector<float>& set = g_lightSets[r.lightSet];
                glUniform4fv(p.lights, (GLsizei)(set.size() / 4), set.data());
                p.lastLightSet = r.lightSet;
            }
        }
        if (p.fog >= 0) glUniform4fv(p.fog, 2, r.fog);
        if (p.alphaRef >= 0) glUniform1f(p.alphaRef, r.alphaRef);
        if (r.texture != texture) {
            glBindTexture(GL_TEXTURE_2D, r.texture);
            texture = r.texture;
        }
        if (r.sampler != sampler) {
            glBindSampler(0, r.sampler);
            sampler = r.sampler;
        }
        if (r.vao != vao) {
            glBindVertexArray(r.vao);
            vao = r.vao;
        }
        // Always GL_UNSIGNED_INT, as Record widened every index list.
        if (r.indexed)
            glDrawElementsBaseVertex(r.mode, r.count, GL_UNSIGNED_INT, (const void*)r.indexOffset, r.baseVertex);
        else
            glDrawArrays(r.mode, r.first, r.count);
    }
    SDL_GL_SwapWindow(g_plainWindow);
}

constexpr float kYaw = 215;  // the heaviest view of the level

// The order of steps matters. The scene is built and stepped, one unrecorded frame is drawn, and
// the next frame is drawn with the hook so that only it lands in g_draws. The layer's context,
// current after drawing, is saved before PlainSetup makes the plain one current. On failure it
// returns false with the reason in why.
bool Setup(std::string* why) {
    if (!heavy::Setup(PF_RUN_DIR)) {
        *why = "no stage 3 with its boss (run under Xvfb with the content built)";
        return false;
    }
    heavy::FrameTopUp(kYaw);
    GameUpdate(GAME_STATE_PLAY);
    // The yaw is set again after the update, so the recorded view is exactly kYaw.
    g_Player.yaw = kYaw;
    GameDrawFrame();  // every program of the frame built before the recording
    g_layerWindow = SDL_GL_GetCurrentWindow();
    g_layerContext = SDL_GL_GetCurrentContext();
    PfD3DSetDrawHook(Record);
    GameDrawFrame();
    // The hook is removed so the timed layer frames do no recording.
    PfD3DSetDrawHook(nullptr);
    // PF_CAPTURE_LIST prints to stderr a tally of the distinct draw setups, then the enabled
    // lights of the last recorded call.
    if (getenv("PF_CAPTURE_LIST")) {
        std::map<std::string, int> kinds;
        for (const Draw& d : g_draws) {
            if (d.kind == PfD3DDrawCall::CLEAR) continue;
            char line[400];
            int lights = 0;
            for (const Light& l : d.lights) lights += l.on;
            snprintf(line, sizeof line,
                     "kind %d fvf %x lit %u spec %u norm %u lights %d colorvtx %u dms %u amb %08x "
                     "mat d(%.2f %.2f %.2f %.2f) a(%.2f %.2f %.2f) e(%.2f %.2f %.2f) tex %d op %u/%u",
                     d.kind, d.fvf, d.rs[D3DRS_LIGHTING], d.rs[D3DRS_SPECULARENABLE], d.rs[D3DRS_NORMALIZENORMALS],
                     lights, d.rs[D3DRS_COLORVERTEX], d.rs[D3DRS_DIFFUSEMATERIALSOURCE], d.rs[D3DRS_AMBIENT],
                     d.material.Diffuse.r, d.material.Diffuse.g, d.material.Diffuse.b, d.material.Diffuse.a,
                     d.material.Ambient.r, d.material.Ambient.g, d.material.Ambient.b, d.material.Emissive.r,
                     d.material.Emissive.g, d.material.Emissive.b, d.texture >= 0, d.colorOp, d.alphaOp);
            kinds[line]++;
        }
        for (const auto& k : kinds) fprintf(stderr, "%5d  %s\n", k.second, k.first.c_str());
        for (const Light& l : g_draws.back().lights)
            if (l.on)
                fprintf(stderr, "light type %d range %.1f att %.3f %.3f %.3f falloff %.2f dif %.2f %.2f %.2f amb %.2f\n",
                        l.light.Type, l.light.Range, l.light.Attenuation0, l.light.Attenuation1, l.light.Attenuation2,
                        l.light.Falloff, l.light.Diffuse.r, l.light.Diffuse.g, l.light.Diffuse.b, l.light.Ambient.r);
    }
    if (!PlainSetup()) {
        *why = "the plain replay could not be set up" + (g_unsupported.empty() ? "" : ": " + g_unsupported);
        return false;
    }
    // One plain frame is drawn before any timing, so its first-use costs fall outside the
    // measurement.
    PlainFrame();
    return true;
}

// Each iteration times a block of 10 layer frames and then 10 plain frames, each block in its own
// context, so 30 iterations time 300 frames of each.
void BM_CapturedGameFrame(benchmark::State& state) {
    static std::string why;
    static bool ready = Setup(&why);
    if (!ready) {
        state.SkipWithError(why.c_str());
        return;
    }
    FrameMeter layer, plain;
    constexpr int kBlock = 10;
    for (auto _ : state) {
        SDL_GL_MakeCurrent(g_layerWindow, g_layerContext);
        for (int i = 0; i < kBlock; ++i) {
            layer.Start();
            GameDrawFrame();
            layer.Stop();
        }
        SDL_GL_MakeCurrent(g_plainWindow, g_plainContext);
        for (int i = 0; i < kBlock; ++i) {
            plain.Start();
            PlainFrame();
            plain.Stop();
        }
    }
    // Multiplies by 1000 and divides by the frame count, so a total of 1.5 over 300 frames reports
    // 5; zero frames report 0.
    auto per = [](double total, long frames) { return frames ? total * 1e3 / frames : 0; };
    state.counters["layer_main_ms"] = per(layer.thread, layer.frames);
    state.counters["plain_main_ms"] = per(plain.thread, plain.frames);
    state.counters["layer_wall_ms"] = per(layer.wall, layer.frames);
    state.counters["plain_wall_ms"] = per(plain.wall, plain.frames);
    // A ratio above 1 means the layer took longer than the plain replay.
    state.counters["main_ratio"] = plain.thread > 0 ? layer.thread / plain.thread : 0;
    state.counters["wall_ratio"] = plain.wall > 0 ? layer.wall / plain.wall : 0;
    size_t draws = 0;
    for (const ReplayDraw& r : g_replay) draws += !r.clear;
    state.counters["draws"] = (double)draws;
    double meshIndices = 0;
    // Counts mesh indices only; every three indices count as one triangle, whatever the primitive
    // type.
    for (const Draw& d : g_draws) meshIndices += d.kind == PfD3DDrawCall::MESH ? d.indexCount : 0;
    state.counters["mesh_triangles"] = meshIndices / 3;
    state.counters["programs"] = (double)g_programs.size();
    // PF_BENCH_DUMP draws one more frame in each context after the timing and saves both back
    // buffers.
    if (const char* dump = getenv("PF_BENCH_DUMP")) {
        SDL_GL_MakeCurrent(g_plainWindow, g_plainContext);
        PlainFrame();
        plaingl::SaveBackBuffer((std::string(dump) + "/captured_plain.png").c_str());
        SDL_GL_MakeCurrent(g_layerWindow, g_layerContext);
        GameDrawFrame();
        PfD3DSaveBackBufferPng(g_pd3dDevice, (std::string(dump) + "/captured_layer.png").c_str());
    }
}
// 30 iterations, each drawing 20 frames.
BENCHMARK(BM_CapturedGameFrame)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
