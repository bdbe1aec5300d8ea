#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "engine/render/Ray.h"

namespace hh {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
constexpr auto EnumEntries(CameraClearFlags) {
    return std::array{
        std::pair{CameraClearFlags::Skybox, "Skybox"}, std::pair{CameraClearFlags::SolidColor, "SolidColor"},
        std::pair{CameraClearFlags::Depth, "Depth"}, std::pair{CameraClearFlags::Nothing, "Nothing"}};
}

// A view into the world from its object's transform, looking along the transform's forward. It
// covers the whole screen (Screen::width × Screen::height); cameras draw in ascending `depth`.
// The main camera is the first enabled camera on an active object tagged "MainCamera".
//
// Screen points are pixels from the bottom-left corner. The matrices follow OpenGL's conventions
// (eye space looks down -z, clip depth -1..1), which is what the backend feeds its shaders.
class Camera : public Component {
public:
    static void Describe(TypeInfo<Camera>& t);

    float fieldOfView = 60;  // vertical, degrees [Limits: 0 < value < 180]
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in metres, when orthographic
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1};
    float depth = 0;
    int cullingMask = -1;  // the layers it draws, one bit each

    void OnEnable() override;
    void OnDisable() override;

    // The main camera; null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    [[nodiscard]] float aspect() const;

    [[nodiscard]] Matrix4 projectionMatrix(float aspectRatio) const;
    [[nodiscard]] Matrix4 projectionMatrix() const { return projectionMatrix(aspect()); }
    // World to eye space.
    [[nodiscard]] Matrix4 worldToCameraMatrix() const;

    // The ray from the near plane through a screen point, into the world.
    [[nodiscard]] Ray ScreenPointToRay(Vector2 screenPixels) const;
    // A world point in screen pixels; z is its distance in front of the camera along forward
    // (negative behind it).
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
    // The inverse: screen pixels and a distance in front of the camera.
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The same in viewport coordinates (0..1 across the screen).
    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
};

}  // namespace hh
