// The one GLSL program that reproduces the fixed-function pipeline: per-vertex
// lighting in view space, texture stage 0, alpha test and pixel fog.
#include "d3d9_device.h"

#include <cstdio>

namespace pfd3d {

namespace {

const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec2 aTex;

uniform mat4 uWVP;
uniform mat4 uWV;
uniform mat3 uNormalMat;
uniform vec2 uPixelOffset;
uniform bool uNormalize;
uniform bool uLighting;
uniform bool uDiffuseFromVertex;
uniform bool uAmbientFromVertex;
uniform bool uEmissiveFromVertex;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform vec4 uGlobalAmbient;
uniform bool uSpecular;
uniform bool uLocalViewer;
uniform vec4 uMatSpecular;
uniform float uMatPower;
uniform int uNumLights;
uniform int uLightType[8];
uniform vec3 uLightPos[8];
uniform vec3 uLightDir[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightSpecular[8];
uniform float uLightRange[8];
uniform vec3 uLightAtten[8];
uniform vec3 uLightSpot[8];   // cos(theta / 2), cos(phi / 2), falloff
uniform int uFogSource;       // 0: view-space z, 1: clip-space w, 2: projected z

out vec4 vDiffuse;
out vec3 vSpecular;
out vec2 vTex;
out float vFogZ;

void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 eye = (uWV * p).xyz;
    if (uLighting) {
        vec3 n = uNormalMat * aNormal;
        if (uNormalize && dot(n, n) > 0.0) n = normalize(n);
        vec4 md = uDiffuseFromVertex ? aDiffuse : uMatDiffuse;
        vec4 ma = uAmbientFromVertex ? aDiffuse : uMatAmbient;
        vec4 me = uEmissiveFromVertex ? aDiffuse : uMatEmissive;
        vec3 amb = uGlobalAmbient.rgb;
        vec3 dif = vec3(0.0);
        vec3 spe = vec3(0.0);
        // Towards the viewer: the camera sits at the view-space origin.
        vec3 toEye = uLocalViewer && dot(eye, eye) > 0.0 ? normalize(-eye) : vec3(0.0, 0.0, -1.0);
        for (int i = 0; i < uNumLights; ++i) {
            vec3 L;
            float att = 1.0;
            if (uLightType[i] == 3) {
                L = -uLightDir[i];
            } else {
                vec3 d = uLightPos[i] - eye;
                float dist = length(d);
                if (dist > uLightRange[i]) continue;
                L = dist > 0.0 ? d / dist : vec3(0.0);
                float den = uLightAtten[i].x + uLightAtten[i].y * dist + uLightAtten[i].z * dist * dist;
                att = den > 0.0 ? 1.0 / den : 1.0;
                if (uLightType[i] == 2) {
                    float rho = dot(-L, uLightDir[i]);
                    float spot;
                    if (rho > uLightSpot[i].x) spot = 1.0;
                    else if (rho <= uLightSpot[i].y) spot = 0.0;
                    else spot = pow((rho - uLightSpot[i].y) / (uLightSpot[i].x - uLightSpot[i].y), uLightSpot[i].z);
                    att *= spot;
                }
            }
            amb += att * uLightAmbient[i].rgb;
            float nl = dot(n, L);
            dif += att * uLightDiffuse[i].rgb * max(nl, 0.0);
            if (uSpecular && nl > 0.0) {
                vec3 h = toEye + L;
                float nh = dot(h, h) > 0.0 ? dot(n, normalize(h)) : 0.0;
                if (nh > 0.0) spe += att * uLightSpecular[i].rgb * pow(nh, uMatPower);
            }
        }
        vDiffuse.rgb = clamp(ma.rgb * amb + md.rgb * dif + me.rgb, 0.0, 1.0);
        vDiffuse.a = clamp(md.a, 0.0, 1.0);
        vSpecular = uSpecular ? clamp(uMatSpecular.rgb * spe, 0.0, 1.0) : vec3(0.0);
    } else {
        vDiffuse = aDiffuse;
        vSpecular = vec3(0.0);
    }
    vTex = aTex;
    vec4 clip = uWVP * p;
    vFogZ = uFogSource == 1 ? clip.w : (uFogSource == 2 ? clip.z / clip.w : eye.z);
    // The frame is stored top row first, as Direct3D addresses it, so that
    // the rasteriser's tie rule for edges through pixel centres (top-left)
    // applies to the picture's rows as Direct3D's does; y is mirrored here.
    // Direct3D's pixel centres sit on whole coordinates, GL's on halves.
    clip.y = -clip.y;
    clip.xy += uPixelOffset * clip.w;
    // Direct3D's depth runs 0..1 in clip space, GL's -1..1.
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

const char* kFragmentSource = R"(#version 330 core
in vec4 vDiffuse;
in vec3 vSpecular;
in vec2 vTex;
in float vFogZ;

uniform sampler2D uTex;
uniform int uColorOp;
uniform int uColorArg1;
uniform int uColorArg2;
uniform int uAlphaOp;
uniform int uAlphaArg1;
uniform int uAlphaArg2;
uniform vec4 uTFactor;
uniform int uAlphaFunc;
uniform float uAlphaRef;
uniform int uFogMode;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uFogDensity;
uniform vec3 uFogColor;

out vec4 oColor;

vec4 arg(int a, vec4 tex, vec4 dif) {
    int s = a & 15;
    vec4 v = s == 2 ? tex : (s == 3 ? uTFactor : (s == 4 ? vec4(0.0) : dif));
    if ((a & 16) != 0) v = vec4(1.0) - v;
    if ((a & 32) != 0) v = vec4(v.a);
    return v;
}

vec4 op(int o, vec4 a1, vec4 a2, vec4 tex, vec4 dif) {
    if (o == 2) return a1;
    if (o == 3) return a2;
    if (o == 4) return a1 * a2;
    if (o == 5) return clamp(a1 * a2 * 2.0, 0.0, 1.0);
    if (o == 6) return clamp(a1 * a2 * 4.0, 0.0, 1.0);
    if (o == 7) return clamp(a1 + a2, 0.0, 1.0);
    if (o == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
    if (o == 9) return clamp((a1 + a2 - 0.5) * 2.0, 0.0, 1.0);
    if (o == 10) return clamp(a1 - a2, 0.0, 1.0);
    if (o == 11) return clamp(a1 + a2 - a1 * a2, 0.0, 1.0);
    if (o == 12) return mix(a2, a1, dif.a);
    if (o == 13) return mix(a2, a1, tex.a);
    if (o == 14) return mix(a2, a1, uTFactor.a);
    if (o == 16) return mix(a2, a1, dif.a);
    return a1 * a2;
}

bool passes(int func, float value, float ref) {
    if (func == 1) return false;
    if (func == 2) return value < ref;
    if (func == 3) return value == ref;
    if (func == 4) return value <= ref;
    if (func == 5) return value > ref;
    if (func == 6) return value != ref;
    if (func == 7) return value >= ref;
    return true;
}

void main() {
    vec4 tex = texture(uTex, vTex);
    vec4 dif = vDiffuse;
    vec4 c;
    if (uColorOp == 1) {
        c = dif;
    } else {
        c.rgb = op(uColorOp, arg(uColorArg1, tex, dif), arg(uColorArg2, tex, dif), tex, dif).rgb;
        c.a = uAlphaOp == 1 ? dif.a : op(uAlphaOp, arg(uAlphaArg1, tex, dif), arg(uAlphaArg2, tex, dif), tex, dif).a;
    }
    if (uAlphaFunc != 8 && !passes(uAlphaFunc, floor(c.a * 255.0 + 0.5), uAlphaRef)) discard;
    // The specular colour is added after the texture stage.
    c.rgb = min(c.rgb + vSpecular, vec3(1.0));
    if (uFogMode != 0) {
        float z = vFogZ;
        float f;
        if (uFogMode == 3) f = uFogEnd > uFogStart ? (uFogEnd - z) / (uFogEnd - uFogStart) : (z < uFogEnd ? 1.0 : 0.0);
        else if (uFogMode == 1) f = exp(-uFogDensity * z);
        else f = exp(-(uFogDensity * z) * (uFogDensity * z));
        f = clamp(f, 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    oColor = c;
}
)";

GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "d3d9: shader compile failed: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint BuildFixedFunctionProgram(ProgramUniforms* u) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        fprintf(stderr, "d3d9: program link failed: %s\n", log);
        glDeleteProgram(program);
        return 0;
    }
    auto loc = [program](const char* name) { return glGetUniformLocation(program, name); };
    u->wvp = loc("uWVP");
    u->wv = loc("uWV");
    u->normalMat = loc("uNormalMat");
    u->pixelOffset = loc("uPixelOffset");
    u->normalize = loc("uNormalize");
    u->lighting = loc("uLighting");
    u->diffuseFromVertex = loc("uDiffuseFromVertex");
    u->ambientFromVertex = loc("uAmbientFromVertex");
    u->emissiveFromVertex = loc("uEmissiveFromVertex");
    u->matDiffuse = loc("uMatDiffuse");
    u->matAmbient = loc("uMatAmbient");
    u->matEmissive = loc("uMatEmissive");
    u->globalAmbient = loc("uGlobalAmbient");
    u->specular = loc("uSpecular");
    u->localViewer = loc("uLocalViewer");
    u->matSpecular = loc("uMatSpecular");
    u->matPower = loc("uMatPower");
    u->lightSpecular = loc("uLightSpecular");
    u->numLights = loc("uNumLights");
    u->lightType = loc("uLightType");
    u->lightPos = loc("uLightPos");
    u->lightDir = loc("uLightDir");
    u->lightDiffuse = loc("uLightDiffuse");
    u->lightAmbient = loc("uLightAmbient");
    u->lightRange = loc("uLightRange");
    u->lightAtten = loc("uLightAtten");
    u->lightSpot = loc("uLightSpot");
    u->colorOp = loc("uColorOp");
    u->colorArg1 = loc("uColorArg1");
    u->colorArg2 = loc("uColorArg2");
    u->alphaOp = loc("uAlphaOp");
    u->alphaArg1 = loc("uAlphaArg1");
    u->alphaArg2 = loc("uAlphaArg2");
    u->tfactor = loc("uTFactor");
    u->alphaFunc = loc("uAlphaFunc");
    u->alphaRef = loc("uAlphaRef");
    u->fogMode = loc("uFogMode");
    u->fogSource = loc("uFogSource");
    u->fogStart = loc("uFogStart");
    u->fogEnd = loc("uFogEnd");
    u->fogDensity = loc("uFogDensity");
    u->fogColor = loc("uFogColor");
    u->tex = loc("uTex");
    return program;
}

}  // namespace pfd3d
