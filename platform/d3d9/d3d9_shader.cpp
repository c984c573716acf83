// The fixed-function pipeline as GLSL, specialised per state key: per-vertex
// lighting in view space, texture stage 0, alpha test and pixel fog. Every
// program is cut from the one template below; a key only decides which of
// its pieces are there, so the formulas live in one place. A software
// rasteriser runs every branch of a shader for every pixel, so nothing a
// state decides is left to a branch at draw time.
#include "d3d9_device.h"

#include <cstdio>
#include <string>

namespace pfd3d {

namespace {

// The defines from Defines come first, since "#version" must open the source. The line holding
// only LIGHTS is swapped for one block per light, so it must stay on its own line ending in a
// newline. uMats[0] gives the clip position and uMats[1] the view-space one that lighting and
// eye-distance fog use. Multiplying the pixel offset by clip.w makes it a constant shift once the
// rasteriser divides by w. For depth, z = 0 becomes -w (NDC -1) and z = w stays w (NDC 1).
const char* kVertexHead = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec2 aTex;

uniform mat4 uMats[2];    // world x view x projection, world x view
uniform mat3 uNormalMat;
uniform vec2 uPixelOffset;
uniform vec4 uMat[6];     // diffuse, ambient, emissive, specular, global ambient, (power)
#if NUM_LIGHTS > 0
// Per light: position and range; direction and cos(phi / 2); diffuse;
// ambient; specular and falloff; attenuation and cos(theta / 2).
uniform vec4 uLight[NUM_LIGHTS * 6];
#endif

out vec4 vDiffuse;
out vec2 vTex;
#if SPECULAR
out vec3 vSpecular;
#endif
#if FOG_MODE != 0
out float vFogZ;
#endif

void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 eye = (uMats[1] * p).xyz;
#if LIGHTING
#if HAS_NORMAL
    vec3 n = uNormalMat * aNormal;
#if NORMALIZE
    if (dot(n, n) > 0.0) n = normalize(n);
#endif
#else
    vec3 n = vec3(0.0);
#endif
#if HAS_DIFFUSE && DIFFUSE_FROM_VERTEX
    vec4 md = aDiffuse;
#else
    vec4 md = uMat[0];
#endif
#if HAS_DIFFUSE && AMBIENT_FROM_VERTEX
    vec4 ma = aDiffuse;
#else
    vec4 ma = uMat[1];
#endif
#if HAS_DIFFUSE && EMISSIVE_FROM_VERTEX
    vec4 me = aDiffuse;
#else
    vec4 me = uMat[2];
#endif
    vec3 amb = uMat[4].rgb;
    vec3 dif = vec3(0.0);
#if SPECULAR
    vec3 spe = vec3(0.0);
    // Towards the viewer: the camera sits at the view-space origin.
#if LOCAL_VIEWER
    vec3 toEye = dot(eye, eye) > 0.0 ? normalize(-eye) : vec3(0.0, 0.0, -1.0);
#else
    vec3 toEye = vec3(0.0, 0.0, -1.0);
#endif
#endif
    vec3 L;
    float att;
    float nl;
LIGHTS
    vDiffuse.rgb = clamp(ma.rgb * amb + md.rgb * dif + me.rgb, 0.0, 1.0);
    vDiffuse.a = clamp(md.a, 0.0, 1.0);
#if SPECULAR
    vSpecular = clamp(uMat[3].rgb * spe, 0.0, 1.0);
#endif
#elif HAS_DIFFUSE
    vDiffuse = aDiffuse;
#else
    vDiffuse = vec4(1.0);
#endif
    vTex = aTex;
    vec4 clip = uMats[0] * p;
#if FOG_SOURCE == 1
    vFogZ = clip.w;
#elif FOG_SOURCE == 2
    vFogZ = clip.z / clip.w;
#elif FOG_MODE != 0
    vFogZ = eye.z;
#endif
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

// One light's contribution; I is its index, and TYPE_I its type (low two
// bits), with 4 for attenuation by the constant term alone (its inverse is
// passed) and 8 for a spot light's falloff of 1 (a straight ramp).
const char* kLightSource = R"(
    att = 1.0;
#if (TYPE_I & 3) == 3
    L = -uLight[I * 6 + 1].xyz;
    {
#else
    vec3 dI = uLight[I * 6].xyz - eye;
    float distI = length(dI);
    if (distI <= uLight[I * 6].w) {
        L = distI > 0.0 ? dI / distI : vec3(0.0);
#if (TYPE_I & 4) != 0
        att = uLight[I * 6 + 5].x;
#else
        vec3 kI = uLight[I * 6 + 5].xyz;
        float den = kI.x + kI.y * distI + kI.z * distI * distI;
        att = den > 0.0 ? 1.0 / den : 1.0;
#endif
#if (TYPE_I & 3) == 2
        float rho = dot(-L, uLight[I * 6 + 1].xyz);
        float inner = uLight[I * 6 + 5].w, outer = uLight[I * 6 + 1].w;
        float spot;
        if (rho > inner) spot = 1.0;
        else if (rho <= outer) spot = 0.0;
#if (TYPE_I & 8) != 0
        else spot = (rho - outer) / (inner - outer);
#else
        else spot = pow((rho - outer) / (inner - outer), uLight[I * 6 + 4].w);
#endif
        att *= spot;
#endif
#endif
        amb += att * uLight[I * 6 + 3].rgb;
        nl = dot(n, L);
        dif += att * uLight[I * 6 + 2].rgb * max(nl, 0.0);
#if SPECULAR
        if (nl > 0.0) {
            vec3 h = toEye + L;
            float nh = dot(h, h) > 0.0 ? dot(n, normalize(h)) : 0.0;
            if (nh > 0.0) spe += att * uLight[I * 6 + 4].rgb * pow(nh, uMat[5].x);
        }
#endif
    }
)";

// STAGE is swapped for StageCode's output, which leaves the stage result in c. ALPHA_FUNC 1
// (D3DCMP_NEVER) drops every pixel and 8 (D3DCMP_ALWAYS) skips the test. Any other value compares
// alpha as a rounded 0..255 integer: c.a = 0.5 gives floor(127.5 + 0.5) = 128. f is the share of
// the surface colour kept. For linear fog with start 10, end 50 and z 30, f = 20 / 40 = 0.5.
const char* kFragmentSource = R"(
in vec4 vDiffuse;
in vec2 vTex;
#if SPECULAR
in vec3 vSpecular;
#endif
#if FOG_MODE != 0
in float vFogZ;
#endif

uniform sampler2D uTex;
uniform vec4 uStage[2];   // texture factor; (alpha reference)
uniform vec4 uFog[2];     // start, end, density; colour

out vec4 oColor;

void main() {
    vec4 dif = vDiffuse;
    vec4 c;
STAGE
#if ALPHA_FUNC == 1
    discard;
#elif ALPHA_FUNC != 8
    if (!(floor(c.a * 255.0 + 0.5) ALPHA_CMP uStage[1].x)) discard;
#endif
#if SPECULAR
    // The specular colour is added after the texture stage.
    c.rgb = min(c.rgb + vSpecular, vec3(1.0));
#endif
#if FOG_MODE != 0
    float z = vFogZ;
    float f;
#if FOG_MODE == 3
    f = (uFog[0].y - z) / (uFog[0].y - uFog[0].x);
#elif FOG_MODE == 4
    f = z < uFog[0].y ? 1.0 : 0.0;   // an empty linear range
#elif FOG_MODE == 1
    f = exp(-uFog[0].z * z);
#else
    f = exp(-(uFog[0].z * z) * (uFog[0].z * z));
#endif
    f = clamp(f, 0.0, 1.0);
    c.rgb = mix(uFog[1].rgb, c.rgb, f);
#endif
    oColor = c;
}
)";

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not scanned again.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A stage argument as a GLSL expression.
std::string Arg(DWORD a) {
    // The source selector sits in the low bits. The two modifier flags are applied on top,
    // complement first.
    std::string v;
    switch (a & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: v = "tex"; break;
    case D3DTA_TFACTOR: v = "uStage[0]"; break;
    // This is zero because the fragment shader adds the specular colour after the stage.
    case D3DTA_SPECULAR: v = "vec4(0.0)"; break;
    default: v = "dif"; break;  // diffuse, and the current colour at stage 0
    }
    if (a & D3DTA_COMPLEMENT) v = "(vec4(1.0) - " + v + ")";
    // Applied after the complement, so TEXTURE | COMPLEMENT | ALPHAREPLICATE gives vec4((vec4(1.0)
    // - tex).a), which is 1 - tex.a in every channel.
    if (a & D3DTA_ALPHAREPLICATE) v = "vec4(" + v + ".a)";
    return v;
}

// A stage operation on its two arguments, as a GLSL expression.
std::string Op(DWORD op, const std::string& a1, const std::string& a2) {
    // Each result is a vec4 expression, and the caller takes .rgb or .a from it. mix(a2, a1, x)
    // equals a1 * x + a2 * (1 - x), so x = 1 selects arg1.
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE2X: return "clamp(" + a1 + " * " + a2 + " * 2.0, 0.0, 1.0)";
    case D3DTOP_MODULATE4X: return "clamp(" + a1 + " * " + a2 + " * 4.0, 0.0, 1.0)";
    case D3DTOP_ADD: return "clamp(" + a1 + " + " + a2 + ", 0.0, 1.0)";
    case D3DTOP_ADDSIGNED: return "clamp(" + a1 + " + " + a2 + " - 0.5, 0.0, 1.0)";
    case D3DTOP_ADDSIGNED2X: return "clamp((" + a1 + " + " + a2 + " - 0.5) * 2.0, 0.0, 1.0)";
    case D3DTOP_SUBTRACT: return "clamp(" + a1 + " - " + a2 + ", 0.0, 1.0)";
    case D3DTOP_ADDSMOOTH: return "clamp(" + a1 + " + " + a2 + " - " + a1 + " * " + a2 + ", 0.0, 1.0)";
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", dif.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", uStage[0].a)";
    // At stage 0 the current colour is the diffuse one, so this matches BLENDDIFFUSEALPHA.
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", dif.a)";
    default: return a1 + " * " + a2;  // modulate, and what stage 0 does not use
    }
}

// The default covers GREATEREQUAL. NEVER and ALWAYS also fall here, but the shader never uses
// ALPHA_CMP for them.
const char* AlphaCompare(int func) {
    switch (func) {
    case D3DCMP_LESS: return "<";
    case D3DCMP_EQUAL: return "==";
    case D3DCMP_LESSEQUAL: return "<=";
    case D3DCMP_GREATER: return ">";
    case D3DCMP_NOTEQUAL: return "!=";
    default: return ">=";
    }
}

std::string StageCode(const FfKey& k) {
    std::string code;
    // With the colour op disabled, the whole diffuse colour passes through and the alpha op is
    // ignored.
    if (k.colorOp == D3DTOP_DISABLE) {
        code = "    c = dif;\n";
    } else {
        code = "    c.rgb = (" + Op(k.colorOp, Arg(k.colorArg1), Arg(k.colorArg2)) + ").rgb;\n";
        if (k.alphaOp == D3DTOP_DISABLE) code += "    c.a = dif.a;\n";
        else code += "    c.a = (" + Op(k.alphaOp, Arg(k.alphaArg1), Arg(k.alphaArg2)) + ").a;\n";
    }
    // Sample only when the stage reads the texture.
    if (code.find("tex") != std::string::npos) code = "    vec4 tex = texture(uTex, vTex);\n" + code;
    return code;
}

// Every switch becomes a 0/1 or numeric define that the templates test with #if. NUM_LIGHTS is
// forced to 0 without lighting, matching the light count BuildFixedFunctionProgram uses, so uLight
// is then not declared.
std::string Defines(const FfKey& k) {
    char d[640];
    snprintf(d, sizeof d,
             "#version 330 core\n"
             "#define LIGHTING %d\n#define NORMALIZE %d\n#define SPECULAR %d\n#define LOCAL_VIEWER %d\n"
             "#define HAS_NORMAL %d\n#define HAS_DIFFUSE %d\n#define DIFFUSE_FROM_VERTEX %d\n"
             "#define AMBIENT_FROM_VERTEX %d\n#define EMISSIVE_FROM_VERTEX %d\n#define NUM_LIGHTS %d\n"
             "#define FOG_MODE %d\n#define FOG_SOURCE %d\n#define ALPHA_FUNC %d\n#define ALPHA_CMP %s\n",
             k.lighting, k.normalize, k.specular, k.localViewer, k.hasNormal, k.hasDiffuse, k.diffuseFromVertex,
             k.ambientFromVertex, k.emissiveFromVertex, k.lighting ? k.numLights : 0, k.fogMode, k.fogSource,
             k.alphaFunc, AlphaCompare(k.alphaFunc));
    return d;
}

// Returns 0 on failure, after printing at most 2048 bytes of the log. The shader object is deleted
// then, so the caller has only the non-zero case to free.
GLuint Compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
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

// Equality and the hash below both read the raw bytes, so keys that compare equal always hash
// equal.
bool FfKey::operator==(const FfKey& o) const { return memcmp(this, &o, sizeof *this) == 0; }

size_t FfKeyHash::operator()(const FfKey& k) const {
    // FNV-1a over the key's bytes (the key has no padding).
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&k);
    size_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof k; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

bool BuildFixedFunctionProgram(const FfKey& key, FfProgram* out) {
    std::string defines = Defines(key);
    std::string lights;
    // Lights count only with lighting on, the same rule Defines applies to NUM_LIGHTS.
    int numLights = key.lighting ? key.numLights : 0;
    for (int i = 0; i < numLights; ++i) {
        // Each copy gets its light's type bits in TYPE_I. Its locals get the light index as suffix
        // and its indexing uses that light's six-vector slot, so for light 2, uLight[I * 6 + 1]
        // becomes uLight[2 * 6 + 1]. The extra braces keep each copy's declarations in their own
        // scope.
        std::string one = ReplaceAll(kLightSource, "TYPE_I", std::to_string(key.lightTypes[i]));
        one = ReplaceAll(one, "dI", "d" + std::to_string(i));
        one = ReplaceAll(one, "distI", "dist" + std::to_string(i));
        one = ReplaceAll(one, "kI", "k" + std::to_string(i));
        one = ReplaceAll(one, "I * 6", std::to_string(i) + " * 6");
        lights += "    {" + one + "    }\n";
    }
    std::string vsText = defines + ReplaceAll(kVertexHead, "LIGHTS\n", lights);
    std::string fsText = defines + ReplaceAll(kFragmentSource, "STAGE\n", StageCode(key));
    GLuint vs = Compile(GL_VERTEX_SHADER, vsText);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fsText);
    // If either stage failed, the one that did compile is freed and no program is made.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are only flagged here and live on with the linked program, so the caller keeps
    // no shader names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        fprintf(stderr, "d3d9: program link failed: %s\n", log);
        glDeleteProgram(program);
        return false;
    }
    // Uniforms a key compiles out, such as uLight with no lights, get location -1, which GL
    // ignores when setting a value. An array's name gives the location of its element 0.
    auto loc = [program](const char* name) { return glGetUniformLocation(program, name); };
    *out = FfProgram{};
    out->name = program;
    out->mats = loc("uMats");
    out->normalMat = loc("uNormalMat");
    out->pixelOffset = loc("uPixelOffset");
    out->material = loc("uMat");
    out->lights = loc("uLight");
    out->stage = loc("uStage");
    out->fog = loc("uFog");
    out->numLights = numLights;
    // The texture unit never changes; the program must be bound to set it.
    GLint tex = loc("uTex");
    if (tex >= 0) {
        // This leaves the new program bound, so later draws must bind their own program.
        glUseProgram(program);
        glUniform1i(tex, 0);
    }
    return true;
}

}  // namespace pfd3d
