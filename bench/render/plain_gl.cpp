/*
 * Builds the GLSL programs for the plain OpenGL frame benchmarks, derives normal matrices from
 * D3DX world matrices and saves the 640x480 back buffer as a PNG. VertexShader assembles a shared
 * vertex stage from two spliced pieces, LinkProgram compiles both stages through Compile and links
 * them, and the shader output follows D3D's pixel-centre and 0..1 depth conventions.
 */
#include "plain_gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plaingl {

namespace {

// Returns the shader handle even when compilation fails, after printing the info log labelled with
// `who`.
GLuint Compile(GLenum type, const std::string& source, const char* who) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        fprintf(stderr, "%s: %s\n", who, log);
    }
    return s;
}

}  // namespace

// litUniforms goes in after uWVP; litColour fills the LIT branch, must set vColor and must end
// with a newline because `#elif` follows it directly.
std::string VertexShader(const char* litUniforms, const char* litColour) {
    return std::string(R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aTex;
uniform mat4 uWVP;
)") + litUniforms + R"(out vec4 vColor;
out vec2 vTex;
out float vFogZ;
void main() {
    vec4 p = vec4(aPos, 1.0);
#ifdef LIT
)" + litColour + R"(#elif defined(VERTEX_COLOR)
    vColor = aColor;
#else
    vColor = vec4(1.0);
#endif
    vTex = aTex;
    vec4 clip = uWVP * p;
    vFogZ = clip.w;
    clip.xy += vec2(1.0 / 640.0, -1.0 / 480.0) * clip.w;  // pixel centres on whole coordinates
    clip.z = 2.0 * clip.z - clip.w;                        // depth 0..1
    gl_Position = clip;
}
)";
}

GLuint LinkProgram(const std::string& vertex, const std::string& fragment, const char* who) {
    GLuint program = glCreateProgram();
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, who);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, who);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting attached shaders only flags them; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// Writes the inverse transpose of the upper-left 3x3 as cofactors over the determinant; for a
// uniform scale of 2 the cofactors are 4, det is 8, so the diagonal is 0.5.
void NormalMatrix(const D3DXMATRIX& m, float out[9]) {
    double a[3][3], c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = m.m[i][j];
    c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    double det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    // A singular matrix yields the raw cofactors instead of a division by zero.
    if (det == 0) det = 1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i * 3 + j] = (float)(c[i][j] / det);
}

void SaveBackBuffer(const char* path) {
    std::vector<uint8_t> rgb(640 * 480 * 3), flipped(640 * 480 * 3);
    // Alignment 1 keeps each row at exactly 640*3 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // GL returns rows bottom-up, so row 479 becomes the PNG's first row.
    for (int y = 0; y < 480; ++y) memcpy(&flipped[y * 640 * 3], &rgb[(479 - y) * 640 * 3], 640 * 3);
    stbi_write_png(path, 640, 480, 3, flipped.data(), 640 * 3);
}

}  // namespace plaingl
