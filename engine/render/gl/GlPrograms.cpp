/*
 * Holds the GLSL sources of the renderer and turns them into linked programs with their uniform
 * locations looked up. Surface and interface fragment shaders are completed at run time by a
 * prefix of defines, while the particle, sky and stretch shaders are fixed text. Each wrapper
 * hands its two sources to the common compile-and-link step and asks for locations only after that
 * succeeds, because they belong to the linked program. A failure comes back as false with a
 * message naming the program and the stage. A current OpenGL context is needed throughout, also
 * when a program is destroyed.
 */
#include "engine/render/gl/GlPrograms.h"

#include <algorithm>
#include <vector>

#include "engine/render/gl/LightSelection.h"

namespace hh::gl {

namespace {

// ---- Surfaces ----------------------------------------------------------------------------------

constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Lambert diffuse with a Phong highlight scaled by the glossiness. Point and spot lights fade
// with distance along RangeAttenuation's curve (LightSelection.cpp); spots fade out from their
// inner angle to the edge of their cone. Built in variants (LIT, TEXTURED, FOG, and the kinds of the lights
// in LIGHTS) rather than branching on uniforms: a software rasteriser pays for every instruction of every
// pixel, both sides of a branch included, and reads uniforms at constant indices far faster than through an
// index.
constexpr const char* kSurfaceFragment = R"(
const int kMaxLights = 8;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
uniform int uOpaque;
uniform float uShininess;   // the highlight's exponent
uniform float uSpecular;    // how strong the highlight is
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec4 uFog;
uniform vec3 uTintScale;   // the flat layers of the interface over the whole screen, folded in
uniform vec3 uTintOffset;
uniform vec4 uLightPosition[kMaxLights];  // xyz: position, or the direction towards a directional light
uniform vec4 uLightColor[kMaxLights];     // rgb: colour x intensity; w: 1 / range^2
uniform vec4 uLightSpot[kMaxLights];      // xyz: where a spot shines; w: cosine of its half angle
uniform float uLightSpotFade[kMaxLights]; // 1 / (cosine of the inner angle - cosine of the half angle)
uniform vec3 uLightRoomMin[kMaxLights];   // the room a confined light stays in, world space
uniform vec3 uLightRoomMax[kMaxLights];
out vec4 fragColor;

vec3 gNormal;
vec3 gReflected;
vec3 gDiffuse;
vec3 gSpecular;

void Shine(int i, vec3 l, float attenuation) {
    float ndl = max(dot(gNormal, l), 0.0);
    gDiffuse += uLightColor[i].rgb * (ndl * attenuation);
    // Schlick's stand-in for pow(x, shininess): a division instead of a logarithm and an
    // exponential per light and pixel.
    float x = max(dot(gReflected, l), 0.0) * step(1e-6, ndl);
    gSpecular += uLightColor[i].rgb * (x / (uShininess - uShininess * x + x) * attenuation);
}

void Directional(int i) {
    Shine(i, uLightPosition[i].xyz, 1.0);
}

// The way to a point or spot light and how much of it arrives.
float Reach(int i, out vec3 l) {
    vec3 d = uLightPosition[i].xyz - vWorld;
    float d2 = dot(d, d);
    l = d * inversesqrt(d2);
    float f = clamp(1.0 - d2 * uLightColor[i].w, 0.0, 1.0);
    f *= f;
    return f * f;
}

void Point(int i) {
    vec3 l;
    float a = Reach(i, l);
    Shine(i, l, a);
}

float Cone(int i, vec3 l) {
    float t = clamp((dot(-l, uLightSpot[i].xyz) - uLightSpot[i].w) * uLightSpotFade[i], 0.0, 1.0);
    return t * t;
}

void Spot(int i) {
    vec3 l;
    float a = Reach(i, l);
    Shine(i, l, a * Cone(i, l));
}

// 1 inside the light's room (and a hair beyond it, so that a wall's face on the room's boundary
// is lit), 0 outside.
float InRoom(int i) {
    vec3 inside = step(uLightRoomMin[i] - ROOM_MARGIN, vWorld) * step(vWorld, uLightRoomMax[i] + ROOM_MARGIN);
    return inside.x * inside.y * inside.z;
}

void RoomPoint(int i) {
    vec3 l;
    float a = Reach(i, l) * InRoom(i);
    Shine(i, l, a);
}

void RoomSpot(int i) {
    vec3 l;
    float a = Reach(i, l) * InRoom(i);
    Shine(i, l, a * Cone(i, l));
}

void main() {
#ifdef TEXTURED
    vec4 albedo = texture(uMainTex, vUv) * uColor;
#else
    vec4 albedo = uColor;
#endif
    vec3 color = albedo.rgb;
    vec3 toCamera = uCameraPosition - vWorld;
#if defined(LIT) && LIGHT_COUNT > 0
    gNormal = normalize(vNormal);
    // The highlight is Phong's, around the view reflected in the surface: one vector for all
    // lights, where Blinn's half vector would need normalising once per light.
    gReflected = reflect(-normalize(toCamera), gNormal);
    gDiffuse = uAmbient;
    gSpecular = vec3(0.0);
    LIGHTS
    color = albedo.rgb * gDiffuse + gSpecular * uSpecular;
#elif defined(LIT)
    color = albedo.rgb * uAmbient;
#endif
    color += uEmission;
#ifdef FOG
    float f = uFog.a * length(toCamera);
    color = mix(uFog.rgb, color, exp(-f * f));
#endif
    fragColor = vec4(clamp(color, 0.0, 1.0) * uTintScale + uTintOffset, uOpaque != 0 ? 1.0 : albedo.a);
}
)";

// ---- Particles ---------------------------------------------------------------------------------

constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = aCentreSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aCentreSize.w;
    vCorner = aCorner;
    vColor = aColor;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// A soft round spot, so that rain, sparks and smoke read as particles rather than squares.
constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec4 uFog;
uniform vec3 uTintScale;
uniform vec3 uTintOffset;
out vec4 fragColor;
void main() {
    float r = length(vCorner) * 2.0;
    float alpha = vColor.a * (1.0 - smoothstep(0.5, 1.0, r));
    if (alpha <= 0.0) discard;
    vec3 color = vColor.rgb;
    if (uFog.a > 0.0) {
        float f = uFog.a * length(uCameraPosition - vWorld);
        color = mix(uFog.rgb, color, exp(-f * f));
    }
    fragColor = vec4(clamp(color, 0.0, 1.0) * uTintScale + uTintOffset, alpha);
}
)";

// ---- Sky ---------------------------------------------------------------------------------------

// One triangle over the whole screen at the far plane; drawn after the opaque world with the
// depth test, so only the pixels nothing covers pay for it. The view ray is worked out at the
// corners: points of one depth unproject linearly across the screen, so it interpolates exactly.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Straight up gives 0.7 of the tint, the horizon 1.1 and straight down 0.35. Both branches start
// from the horizon colour, so they meet without a seam at up = 0. The square root makes the colour
// change fastest near the horizon: up = 0.25 is already halfway to the zenith, at 0.9 of the tint.
// A bright tint can pass 1 at the horizon, hence the clamp before the overlay tint is applied.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uTint;
uniform vec3 uTintScale;
uniform vec3 uTintOffset;
out vec4 fragColor;
void main() {
    float up = normalize(vDirection).y;
    vec3 zenith = uTint * 0.7;
    vec3 horizon = uTint * 1.1;
    vec3 ground = uTint * 0.35;
    vec3 color = up >= 0.0 ? mix(horizon, zenith, sqrt(up)) : mix(horizon, ground, sqrt(-up));
    fragColor = vec4(clamp(color, 0.0, 1.0) * uTintScale + uTintOffset, 1.0);
}
)";

// ---- Render scale ------------------------------------------------------------------------------

// One triangle over the whole screen, the world's smaller frame sampled bilinearly across it.
constexpr const char* kStretchVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The picture passes through unchanged: the surface, particle and sky shaders have already applied
// clamp and tint, and a second round here would darken or colour the frame twice. The triangle's
// corners carry texture coordinates (0, 0), (2, 0) and (0, 2), of which the screen shows exactly
// the part from 0 to 1.
constexpr const char* kStretchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uWorld;
out vec4 fragColor;
void main() {
    fragColor = texture(uWorld, vUv);
}
)";

// ---- User interface ----------------------------------------------------------------------------

constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Three kinds: plain colour (panels, overlays without a picture), a picture, and the font atlas,
// whose one channel is coverage and becomes the alpha of the text's colour.
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#if KIND == 0
    fragColor = vColor;
#elif KIND == 1
    fragColor = texture(uTexture, vUv) * vColor;
#else
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#endif
}
)";

// Returns a shader the caller must delete, or 0 with the compiler's message in `log`. On success
// `log` is left alone.
GLuint CompileStage(GLenum stage, const char* source, std::string& log) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing zero and is 0 when there is no log. At least one
    // zeroed byte keeps text.data() a valid empty string in that case.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    log = text.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

Program::~Program() {
    // The id is 0 when nothing was built or the link failed. Deletion needs the context that owns
    // the program to be current.
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string& error) {
    std::string log;
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, log);
    if (!vertex) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fragment) {
        // The vertex stage has already compiled and no program owns it yet, so it has to be
        // released on this path.
        glDeleteShader(vertex);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // Deleting an attached shader only marks it; OpenGL frees it together with the program. From
    // here on the program id is the one handle left to look after, whether the link succeeded or
    // not.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    // Two stages that compile on their own can still fail here, for instance when an input of the
    // fragment stage has no matching output in the vertex stage.
    if (ok == GL_TRUE) return true;
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    glGetProgramInfoLog(id_, length, nullptr, text.data());
    error = std::string(name) + " program: " + text.data();
    glDeleteProgram(id_);
    // Back to 0, so that the destructor does not delete the same id again and id() shows that
    // there is no program.
    id_ = 0;
    return false;
}

// Writes the variant as defines in front of the shared fragment source, then compiles it. `lights`
// may hold at most 8 letters, the size of the shader's uniform arrays.
bool SurfaceProgram::Build(const SurfaceVariant& v, std::string& error) {
    // GLSL wants the version line before anything else, which is why the shared source carries
    // none and the defines follow it.
    std::string fragment = "#version 330 core\n";
    if (v.lit) fragment += "#define LIT\n";
    if (v.textured) fragment += "#define TEXTURED\n";
    if (v.fog) fragment += "#define FOG\n";
    fragment += "#define ROOM_MARGIN " + std::to_string(kRoomMargin) + "\n";
    // LIGHTS is left open on its line and the loop appends one call per light. For "DPp" the macro
    // becomes Directional(0); Point(1); RoomPoint(2); with LIGHT_COUNT 3. A lit variant without
    // lights gets count 0 and shows ambient light alone.
    fragment += "#define LIGHT_COUNT " + std::to_string(v.lights.size()) + "\n#define LIGHTS";
    for (std::size_t i = 0; i < v.lights.size(); ++i) {
        const char k = v.lights[i];
        // The position in the string is also the index into the light uniform arrays, so uniforms
        // must be uploaded in the order of the letters. A letter not named here counts as 's'.
        const char* kind = k == 'D'   ? "Directional"
                           : k == 'P' ? "Point"
                           : k == 'S' ? "Spot"
                           : k == 'p' ? "RoomPoint"
                                      : "RoomSpot";
        fragment += std::string(" ") + kind + "(" + std::to_string(i) + ");";
    }
    // Ends the LIGHTS macro; without the line break the first line of the shader source could run
    // into it.
    fragment += "\n";
    fragment += kSurfaceFragment;
    if (!program.Build("surface", kSurfaceVertex, fragment.c_str(), error)) return false;
    // A name that is not active in this variant yields -1, and glUniform calls ignore that
    // location. Callers can therefore set the full set of uniforms without asking which variant
    // they hold.
    model = program.Uniform("uModel");
    normalMatrix = program.Uniform("uNormalMatrix");
    viewProjection = program.Uniform("uViewProjection");
    color = program.Uniform("uColor");
    mainTex = program.Uniform("uMainTex");
    emission = program.Uniform("uEmission");
    opaque = program.Uniform("uOpaque");
    // Must be above 0, or a pixel without highlight would divide zero by zero. At 20, a cosine of
    // 0.9 gives 0.9 / (20 - 18 + 0.9), about 0.31, and a cosine of 1 gives 1.
    shininess = program.Uniform("uShininess");
    specular = program.Uniform("uSpecular");
    ambient = program.Uniform("uAmbient");
    cameraPosition = program.Uniform("uCameraPosition");
    // The alpha is the fog's density. At 0.01 and a distance of 100 the exponent is -1, so about
    // 37% of the surface's colour remains and the rest is fog.
    fog = program.Uniform("uFog");
    // Colour times scale plus offset equals blending flat layers on top: a layer of colour c and
    // opacity a has scale 1 - a and offset c * a. No overlay means scale 1 and offset 0.
    tintScale = program.Uniform("uTintScale");
    tintOffset = program.Uniform("uTintOffset");
    // For an array, the plain name gives the location of element 0, from which one call can upload
    // several elements.
    lightPosition = program.Uniform("uLightPosition");
    // With w = 1 / range^2, a light at half its range keeps (1 - 0.25)^4, about 0.32, of its
    // strength, and at the full range nothing. Directional lights do not read w.
    lightColor = program.Uniform("uLightColor");
    lightSpot = program.Uniform("uLightSpot");
    // With an inner cosine of 0.9 and an edge cosine of 0.8 this is 10. A direction at cosine 0.85
    // then gets t = 0.5, and squared a quarter of the light.
    lightSpotFade = program.Uniform("uLightSpotFade");
    lightRoomMin = program.Uniform("uLightRoomMin");
    lightRoomMax = program.Uniform("uLightRoomMax");
    return true;
}

bool ParticleProgram::Build(std::string& error) {
    // Fog is tested in the shader here, so one program serves scenes with and without it. A spot
    // keeps full opacity to half its radius, has half of it at three quarters, and fades out at
    // corner offset 0.5; with unit camera axes its diameter is therefore the instance's size.
    if (!program.Build("particle", kParticleVertex, kParticleFragment, error)) return false;
    viewProjection = program.Uniform("uViewProjection");
    cameraRight = program.Uniform("uCameraRight");
    cameraUp = program.Uniform("uCameraUp");
    cameraPosition = program.Uniform("uCameraPosition");
    fog = program.Uniform("uFog");
    tintScale = program.Uniform("uTintScale");
    tintOffset = program.Uniform("uTintOffset");
    return true;
}

bool SkyProgram::Build(std::string& error) {
    // The shader makes its corners from gl_VertexID, so it is drawn as three vertices without
    // attributes. Its depth is exactly 1, so over a buffer cleared to 1 the depth test has to
    // accept equal values; GL_LESS would reject the whole sky.
    if (!program.Build("sky", kSkyVertex, kSkyFragment, error)) return false;
    inverseViewProjection = program.Uniform("uInverseViewProjection");
    tint = program.Uniform("uTint");
    tintScale = program.Uniform("uTintScale");
    tintOffset = program.Uniform("uTintOffset");
    return true;
}

bool StretchProgram::Build(std::string& error) {
    // Drawn like the sky, as three vertices without vertex data.
    if (!program.Build("stretch", kStretchVertex, kStretchFragment, error)) return false;
    world = program.Uniform("uWorld");
    return true;
}

bool UiProgram::Build(UiKind kind, std::string& error) {
    // The enum's number goes into the source, so the values of UiKind must keep matching the #if
    // branches: 0 plain, 1 picture, anything else coverage.
    std::string fragment =
        "#version 330 core\n#define KIND " + std::to_string(static_cast<int>(kind)) + "\n" + kUiFragment;
    if (!program.Build("interface", kUiVertex, fragment.c_str(), error)) return false;
    // In pixels, with the origin at the lower left: on an 800 by 600 screen (0, 0) maps to (-1,
    // -1) and (400, 300) to the centre. Neither side may be 0, as the shader divides by both.
    screenSize = program.Uniform("uScreenSize");
    texture = program.Uniform("uTexture");
    return true;
}

}  // namespace hh::gl
