#pragma once

// The renderer's shader programs. Internal to the OpenGL backend: it includes the GL headers.

#include <epoxy/gl.h>

#include <string>
#include <tuple>

namespace hh::gl {

// A linked program; deleted with its owner.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; false with the compiler's log when it fails.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    [[nodiscard]] GLuint id() const { return id_; }
    [[nodiscard]] GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// Which surface program: lit or not, textured or not, fogged or not, and for lit ones the kinds of
// the lights a draw takes, in order ('D' directional, 'P' point, 'S' spot; 'p' and 's' for point
// and spot lights confined to a room).
struct SurfaceVariant {
    bool lit = false;
    bool textured = false;
    bool fog = false;
    std::string lights;

    friend bool operator<(const SurfaceVariant& a, const SurfaceVariant& b) {
        return std::tie(a.lit, a.textured, a.fog, a.lights) < std::tie(b.lit, b.textured, b.fog, b.lights);
    }
};

// Surfaces of meshes and the terrain, one program per variant.
struct SurfaceProgram {
    Program program;
    GLint model = -1, normalMatrix = -1, viewProjection = -1;
    GLint color = -1, mainTex = -1, emission = -1, shininess = -1, specular = -1, opaque = -1;
    GLint ambient = -1, cameraPosition = -1, fog = -1, tintScale = -1, tintOffset = -1;
    GLint lightPosition = -1, lightColor = -1, lightSpot = -1, lightSpotFade = -1;
    GLint lightRoomMin = -1, lightRoomMax = -1;  // -1 in variants without a confined light
    int cameraSerial = 0;                        // the camera whose uniforms it holds
    bool Build(const SurfaceVariant& variant, std::string& error);
};

// Camera-facing particle quads, one instance a particle.
struct ParticleProgram {
    Program program;
    GLint viewProjection = -1, cameraRight = -1, cameraUp = -1, cameraPosition = -1, fog = -1;
    GLint tintScale = -1, tintOffset = -1;
    bool Build(std::string& error);
};

// The sky behind everything: a gradient around the skybox material's tint.
struct SkyProgram {
    Program program;
    GLint inverseViewProjection = -1, tint = -1, tintScale = -1, tintOffset = -1;
    bool Build(std::string& error);
};

// The world drawn below full size, stretched over the whole frame.
struct StretchProgram {
    Program program;
    GLint world = -1;
    bool Build(std::string& error);
};

// What user-interface triangles are filled with.
enum class UiKind { Plain = 0, Picture = 1, Coverage = 2 };

// User-interface triangles in screen pixels, and full-screen overlays.
struct UiProgram {
    Program program;
    GLint screenSize = -1, texture = -1;
    bool Build(UiKind kind, std::string& error);
};

}  // namespace hh::gl
