// Plain OpenGL 3.3 pieces of the benchmarks that draw without the Direct3D
// layer: a program from two shader sources, the normal matrix, the picture
// saved.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#include <d3dx9.h>

#include <string>

namespace plaingl {

// The vertex shader of both: the vertex layout, the outputs, the colour of
// unlit vertices (VERTEX_COLOR: their own) and the clip position with
// Direct3D's pixel centres and depth range. With LIT defined, `litColour`
// sets vColor from the view-space `eye` and normal `n` it works out;
// `litUniforms` declares what it reads.
std::string VertexShader(const char* litUniforms, const char* litColour);
// Compiles and links the two shaders; their logs go to stderr under `who`.
GLuint LinkProgram(const std::string& vertex, const std::string& fragment, const char* who);
// Inverse transpose of the upper 3x3, laid out for glUniformMatrix3fv; a
// singular one is taken as if its determinant were 1.
void NormalMatrix(const D3DXMATRIX& m, float out[9]);
// The current 640 x 480 context's back buffer as a PNG file.
void SaveBackBuffer(const char* path);

}  // namespace plaingl
