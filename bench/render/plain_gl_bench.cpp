// The frame of render_bench drawn with OpenGL 3.3 alone: the same vertices,
// draw order, states and output, but static buffers and shaders written for
// exactly this frame's states. It is the yardstick for the Direct3D layer's
// own cost; bench/README.md compares the two. Run under Xvfb:
//   xvfb-run -a build/bench/render/plain_gl_bench
// The matrices come from the D3DX maths (no device), so both programs
// transform alike.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <d3dx9.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame_meter.h"
#include "plain_gl.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

// The effect and sprite vertex: position, BGRA colour, texture coordinate.
struct QuadVertex {
    // Packed to 24 bytes: position at 0, colour at 12, texture coordinate at 16, the offsets the
    // quad vertex array reads.
    float x, y, z;
    uint32_t color;
    float u, v;
};
// 32 bytes: position at byte 0, normal at 12, texture coordinate at 24, the offsets the grid's
// vertex array reads.
struct GridVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// The lit part of the vertex shader: six lights of range 400 with constant
// attenuation, the second a spot light; no ambient terms.
const char* kLitUniforms = R"(#ifdef LIT
uniform mat4 uWV;
uniform mat3 uNormalMat;
uniform vec4 uMaterial;    // diffuse, which is also the ambient
uniform vec3 uLightPos[6];  // view space; the second is the spot light
uniform vec3 uSpotDir;
#endif
)";
// Each light within 400 units adds (1, 0.9, 0.9) times the clamped cosine between normal and light
// direction; only index 1 is attenuated, linearly between the two cosines, so rho = 0.93 gives
// (0.93 - 0.87758) / (0.98007 - 0.87758) ≈ 0.51. The sum scales the material's rgb, clamped to
// 0..1; alpha is the material's.
const char* kLitColour = R"(    vec3 eye = (uWV * p).xyz;
    vec3 n = uNormalMat * aNormal;
    vec3 dif = vec3(0.0);
    for (int i = 0; i < 6; ++i) {
        vec3 d = uLightPos[i] - eye;
        float dist = length(d);
        if (dist > 400.0) continue;
        vec3 L = d / dist;
        float att = 1.0;
        if (i == 1) {
            float rho = dot(-L, uSpotDir);
            const float inner = 0.98006658, outer = 0.87758256;  // cos(0.2), cos(0.5)
            att = rho > inner ? 1.0 : (rho <= outer ? 0.0 : (rho - outer) / (inner - outer));
        }
        dif += att * vec3(1.0, 0.9, 0.9) * max(dot(n, L), 0.0);
    }
    vColor = vec4(clamp(uMaterial.rgb * dif, 0.0, 1.0), uMaterial.a);
)";

// ALPHA_TEST discards fragments whose alpha rounds to 0 of 255. FOG scales the colour by (end - z)
// / (end - start), clamped, so with 300..400 a fragment at fog depth 350 keeps half its colour and
// one past 400 turns black.
const char* kFragmentSource = R"(
in vec4 vColor;
in vec2 vTex;
in float vFogZ;
uniform sampler2D uTex;
uniform vec2 uFog;  // start, end
out vec4 oColor;
void main() {
#ifdef TEXTURED
    vec4 c = texture(uTex, vTex) * vColor;
#else
    vec4 c = vColor;
#endif
#ifdef ALPHA_TEST
    if (floor(c.a * 255.0 + 0.5) <= 0.0) discard;
#endif
#ifdef FOG
    c.rgb *= clamp((uFog.y - vFogZ) / (uFog.y - uFog.x), 0.0, 1.0);  // the fog colour is black
#endif
    oColor = c;
}
)";

// One linked variant and its uniform locations; a location is -1 when the variant lacks that
// uniform, which Matrices checks for wv and normalMat.
struct Program {
    GLuint name = 0;
    GLint wvp, wv, normalMat, material, lightPos, spotDir, fog;
};

// The version line and the variant's defines head both sources so each #ifdef picks that variant's
// code. The program is made current before uTex is set because glUniform writes to the program in
// use; a variant without TEXTURED gets location -1, which GL ignores.
Program Build(const char* defines) {
    std::string head = std::string("#version 330 core\n") + defines;
    Program p;
    p.name = plaingl::LinkProgram(head + plaingl::VertexShader(kLitUniforms, kLitColour), head + kFragmentSource, "plain_gl_bench");
    auto loc = [&](const char* n) { return glGetUniformLocation(p.name, n); };
    p.wvp = loc("uWVP");
    p.wv = loc("uWV");
    p.normalMat = loc("uNormalMat");
    p.material = loc("uMaterial");
    p.lightPos = loc("uLightPos");
    p.spotDir = loc("uSpotDir");
    p.fog = loc("uFog");
    glUseProgram(p.name);
    glUniform1i(loc("uTex"), 0);
    return p;
}

// Every GL object of the benchmark, made once by Setup and shared by all frames; each vertex array
// keeps its buffer bindings, so Frame only binds a vertex array.
struct Scene {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Program litTex, litPlain, skyTex, skyPlain, effect, sprite;
    GLuint gridVao = 0, quadVao = 0;
    GLuint gridTex = 0, cellTex = 0;
    GLuint wrapSampler = 0, clampSampler = 0;
};

// Packs 0xAARRGGBB, e.g. Bgra(200, 255, 255, 255) = 0xC8FFFFFF; on a little-endian machine its
// bytes lie B, G, R, A, the order the GL_BGRA upload and attribute expect.
uint32_t Bgra(int a, int r, int g, int b) { return (uint32_t)a << 24 | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b; }

// Returns false if the window or a 3.3 core context can't be made, or if GL recorded an error
// along the way. Swap interval 0 keeps buffer swaps from waiting for the display.
bool Setup(Scene* s) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    s->window = SDL_CreateWindow("plain gl bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!s->window) return false;
    s->context = SDL_GL_CreateContext(s->window);
    if (!s->context) return false;
    SDL_GL_SetSwapInterval(0);

    s->litTex = Build("#define LIT\n#define TEXTURED\n#define FOG\n");
    s->litPlain = Build("#define LIT\n#define FOG\n");
    s->skyTex = Build("#define TEXTURED\n");
    s->skyPlain = Build("");
    s->effect = Build("#define VERTEX_COLOR\n#define TEXTURED\n#define FOG\n");
    s->sprite = Build("#define VERTEX_COLOR\n#define TEXTURED\n#define ALPHA_TEST\n");

    // The grid: 7 x 5 vertices, 48 triangles; the first 24 use the texture.
    std::vector<GridVertex> grid;
    // Vertex (i, j) sits at index j * 7 + i; for i = 2, j = 1 that is index 9 at (-1, -1, 0.2 sin
    // 3 ≈ 0.028) with texture coordinate (0.333, 0.25).
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 6; ++i)
            grid.push_back(GridVertex{(float)(i - 3), (float)(j - 2), (float)(0.2 * sin(i + j)), 0, 0, -1,
                                      (float)(i / 6.0), (float)(j / 4.0)});
    std::vector<uint32_t> indices;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i) {
            // For i = 2, j = 1 the corners are a = 9, b = 10 to its right, d = 16 above and c = 17
            // above right. Quads go row by row, so the first 72 indices cover rows 0 and 1, the
            // textured half.
            uint32_t a = j * 7 + i, b = a + 1, c = a + 8, d = a + 7;
            for (uint32_t k : {a, d, c, a, c, b}) indices.push_back(k);
        }
    GLuint buffers[3];
    glGenBuffers(3, buffers);
    glGenVertexArrays(1, &s->gridVao);
    glBindVertexArray(s->gridVao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, grid.size() * sizeof(GridVertex), grid.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // 144 indices of 4 bytes, 576 bytes; the element buffer binding is stored in the bound grid
    // vertex array.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 4, indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GridVertex), (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GridVertex), (void*)12);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GridVertex), (void*)24);

    // Quads: four effect cells, the shadow, then the 60 sprite cells in pixels.
    std::vector<QuadVertex> quads;
    // A quad centred on the origin with corners top-left, top-right, bottom-right, bottom-left,
    // cutting the cell-th 64 x 64 square of the texture's top row: cell 2 takes u 0.5 to 0.75, v 0
    // to 0.25.
    auto billboard = [&](float w, float h, int alpha, int cell) {
        float u0 = cell * 64 / 256.0f, u1 = (cell * 64 + 64) / 256.0f, v1 = 64 / 256.0f;
        uint32_t c = Bgra(alpha, 255, 255, 255);
        quads.push_back(QuadVertex{-w / 2, h / 2, 0, c, u0, 0});
        quads.push_back(QuadVertex{w / 2, h / 2, 0, c, u1, 0});
        quads.push_back(QuadVertex{w / 2, -h / 2, 0, c, u1, v1});
        quads.push_back(QuadVertex{-w / 2, -h / 2, 0, c, u0, v1});
    };
    // Vertices 0 to 15 are the four effect cells, 16 to 19 the shadow, 20 onward the sprite cells,
    // four each; Frame draws them by these first-vertex numbers.
    for (int cell = 0; cell < 4; ++cell) billboard(4, 4, 200, cell);
    billboard(6, 6, 255, 0);
    for (int i = 0; i < 60; ++i) {
        // The cell's top-left corner, moved up and left by half its 48 x 32 size; for i = 13 that
        // is (176, 74), with u from 48/256 to 96/256.
        float px = (float)(i % 10) * 60 + 20 - 24, py = (float)(i / 10) * 70 + 20 - 16;
        float left = (float)(i % 4) * 48;
        float u0 = left / 256, u1 = (left + 48) / 256, v1 = 32 / 256.0f;
        uint32_t c = Bgra(200, 255, 255, 255);
        quads.push_back(QuadVertex{px, py, 0, c, u0, 0});
        quads.push_back(QuadVertex{px + 48, py, 0, c, u1, 0});
        quads.push_back(QuadVertex{px + 48, py + 32, 0, c, u1, v1});
        quads.push_back(QuadVertex{px, py + 32, 0, c, u0, v1});
    }
    glGenVertexArrays(1, &s->quadVao);
    glBindVertexArray(s->quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, quads.size() * sizeof(QuadVertex), quads.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)0);
    glEnableVertexAttribArray(2);
    // Size GL_BGRA with normalised bytes turns the B, G, R, A bytes into an rgba vector in 0..1.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), (void*)12);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)16);

    // The grid's texture (with mips) and the cells' texture (one level).
    std::vector<uint8_t> rgba(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = &rgba[(y * 128 + x) * 4];
            p[0] = (uint8_t)(x * 2);
            p[1] = (uint8_t)(((x / 16 + y / 16) & 1) ? 220 : 60);
            p[2] = (uint8_t)(y * 2);
            p[3] = 255;
        }
    glGenTextures(1, &s->gridTex);
    glBindTexture(GL_TEXTURE_2D, s->gridTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    std::vector<uint32_t> cells(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) cells[y * 256 + x] = Bgra(255, x, y, 128);
    glGenTextures(1, &s->cellTex);
    glBindTexture(GL_TEXTURE_2D, s->cellTex);
    // With only level 0 uploaded, capping the levels at 0 keeps the texture complete under the
    // samplers' mipmapped minifying filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Packed words read as GL_BGRA with the reversed 8_8_8_8 type give each texel red x, green y,
    // blue 128, alpha 255.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, cells.data());
    // Sampler objects bound to unit 0 override the textures' own filter and wrap settings; the
    // wrap sampler keeps the default repeat.
    glGenSamplers(1, &s->wrapSampler);
    glSamplerParameteri(s->wrapSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s->wrapSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenSamplers(1, &s->clampSampler);
    glSamplerParameteri(s->clampSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s->clampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(s->clampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s->clampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glViewport(0, 0, 640, 480);
    glFrontFace(GL_CW);  // the frame's front faces are clockwise on screen
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, s->wrapSampler);
    // Any error still pending from the setup calls makes this false.
    return glGetError() == GL_NO_ERROR;
}

// D3DX matrices are row-major for row vectors; read as column-major without transposing, GLSL sees
// the transpose, so matrix * vector there equals vector * matrix in D3DX.
void Matrices(const Program& p, const D3DXMATRIX& world, const D3DXMATRIX& view, const D3DXMATRIX& proj,
              const float* normal) {
    D3DXMATRIX wv = world * view, wvp = wv * proj;
    glUniformMatrix4fv(p.wvp, 1, GL_FALSE, &wvp._11);
    if (p.wv >= 0) glUniformMatrix4fv(p.wv, 1, GL_FALSE, &wv._11);
    if (p.normalMat >= 0) glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, normal);
}

// Draws render_bench's frame in its order; frame only sways the camera's target, and the swap
// happens only when present is set.
void Frame(Scene* s, int frame, bool present, bool sky) {
    glClearColor(1, 1, 1, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    D3DXMATRIX view, proj;
    D3DXVECTOR3 eye(0, 10, -20), at(sinf(frame * 0.01f), 10, -19), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);

    // Lights in view space, once a frame, for both lit programs.
    float lightPos[6][3];
    int n = 0;
    // Slot 1 is skipped, so six positions remain at x = -30, -10, 0, 10, 20, 30; slot 2 lands at
    // index 1, the spot light the shader treats specially.
    for (int l = 0; l < 7; ++l) {
        if (l == 1) continue;
        D3DXVECTOR3 p((float)l * 10 - 30, 20, 50), v;
        D3DXVec3TransformCoord(&v, &p, &view);
        lightPos[n][0] = v.x;
        lightPos[n][1] = v.y;
        lightPos[n][2] = v.z;
        ++n;
    }
    // The direction takes only the view's rotation and is normalised, since the shader compares it
    // with unit vectors.
    D3DXVECTOR3 dir(0, 0, 1), spot;
    D3DXVec3TransformNormal(&spot, &dir, &view);
    D3DXVec3Normalize(&spot, &spot);
    // Uniform values belong to each program, so both lit variants get the lights and the fog
    // range.
    for (const Program* p : {&s->litTex, &s->litPlain}) {
        glUseProgram(p->name);
        glUniform3fv(p->lightPos, 6, &lightPos[0][0]);
        glUniform3f(p->spotDir, spot.x, spot.y, spot.z);
        glUniform2f(p->fog, 300, 400);
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(s->gridVao);
    if (sky) {
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, 20, 20, 20);
        glUseProgram(s->skyTex.name);
        Matrices(s->skyTex, world, view, proj, nullptr);
        glBindTexture(GL_TEXTURE_2D, s->gridTex);
        // 72 indices are one material's 24 triangles; the second half starts 72 * 4 = 288 bytes
        // in.
        glDrawElements(GL_TRIANGLES, 72, GL_UNSIGNED_INT, (void*)0);
        glUseProgram(s->skyPlain.name);
        Matrices(s->skyPlain, world, view, proj, nullptr);
        glDrawElements(GL_TRIANGLES, 72, GL_UNSIGNED_INT, (void*)(72 * 4));
    }
    // The objects: the textured half, then the plain half of each.
    for (int i = 0; i < 99; ++i) {
        // Each object's world matrix, made each frame as the game makes it.
        D3DXMATRIX scale, rot, trans;
        D3DXMatrixScaling(&scale, 3, 3, 3);
        // For i = 12: yaw 444 mod 360 = 84 degrees, position (-75, 10, 70), scale 3.
        D3DXMatrixRotationYawPitchRoll(&rot, (float)(i * 37 % 360) * kPi / 180.0f, 0, 0);
        D3DXMatrixTranslation(&trans, (float)(i % 10 - 5) * 25, (float)(i / 10 % 3) * 10, 40.0f + (float)(i / 10) * 30);
        const D3DXMATRIX world = scale * rot * trans;
        float normal[9];
        // Made from world * view so normals land in view space beside the view-space lights; both
        // halves share it.
        plaingl::NormalMatrix(world * view, normal);
        glUseProgram(s->litTex.name);
        Matrices(s->litTex, world, view, proj, normal);
        glUniform4f(s->litTex.material, 0.8f, 0.7f, 0.6f, 1.0f);
        glBindTexture(GL_TEXTURE_2D, s->gridTex);
        glDrawElements(GL_TRIANGLES, 72, GL_UNSIGNED_INT, (void*)0);
        glUseProgram(s->litPlain.name);
        Matrices(s->litPlain, world, view, proj, normal);
        glUniform4f(s->litPlain.material, 0.5f, 0.5f, 0.9f, 1.0f);
        glDrawElements(GL_TRIANGLES, 72, GL_UNSIGNED_INT, (void*)(72 * 4));
    }
    // Effects: fogged billboards without depth writes.
    glDepthMask(GL_FALSE);
    // Depth testing stays on, so the quads hide behind nearer objects but not behind each other.
    glBindVertexArray(s->quadVao);
    glUseProgram(s->effect.name);
    glUniform2f(s->effect.fog, 300, 400);
    glBindTexture(GL_TEXTURE_2D, s->cellTex);
    D3DXMATRIX world;
    for (int k = 0; k < 20; ++k) {
        D3DXMatrixTranslation(&world, (float)k * 3 - 30, 10, 60);
        Matrices(s->effect, world, view, proj, nullptr);
        // Effect k draws cell k % 4 from vertex (k % 4) * 4; k = 6 draws cell 2 from vertex 8.
        glDrawArrays(GL_TRIANGLE_FAN, (k % 4) * 4, 4);
    }
    // Hands: a depth clear, then the darkening shadow.
    glDepthMask(GL_TRUE);
    // glClear of depth obeys the depth write mask, so writes are turned on for the clear and off
    // again for the shadow.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    // The destination is scaled by 1 - source alpha and nothing is added: 0.8 under source alpha
    // 0.5 becomes 0.4. The shadow reuses the effect program and the last effect quad's matrices.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_FAN, 16, 4);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    // HUD: 60 cells in pixels, alpha-tested, clamped.
    D3DXMATRIX identity, ortho;
    D3DXMatrixIdentity(&identity);
    // Pixel coordinates with y growing downward, the bounds shifted by half a pixel.
    D3DXMatrixOrthoOffCenterLH(&ortho, 0.5f, 640.5f, 480.5f, 0.5f, 0.0f, 1.0f);
    glDisable(GL_CULL_FACE);
    glUseProgram(s->sprite.name);
    Matrices(s->sprite, identity, identity, ortho, nullptr);
    // Clamped edges for the HUD only; the wrap sampler returns before the next frame's grid.
    glBindSampler(0, s->clampSampler);
    for (int i = 0; i < 60; ++i) glDrawArrays(GL_TRIANGLE_FAN, 20 + i * 4, 4);
    glBindSampler(0, s->wrapSampler);
    if (present) SDL_GL_SwapWindow(s->window);
}

Scene g_scene;

void BM_PlainGlFrame(benchmark::State& state) {
    // A function-local static, so Setup runs once for every argument set and a failure is not
    // retried.
    static bool ready = Setup(&g_scene);
    if (!ready) {
        state.SkipWithError("no GL 3.3 context (run under Xvfb)");
        return;
    }
    std::vector<uint32_t> pixels(640 * 480);
    MeasureFrames(
        state, [](int frame, bool present, bool sky) { Frame(&g_scene, frame, present, sky); },
        [&pixels] {
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            // Rows come bottom first, each pixel a word 0xAARRGGBB.
            glReadPixels(0, 0, 640, 480, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        },
        "plain", [](const std::string& path) { plaingl::SaveBackBuffer(path.c_str()); });
}
BENCHMARK(BM_PlainGlFrame)->Apply(FrameArguments);

}  // namespace

BENCHMARK_MAIN();
