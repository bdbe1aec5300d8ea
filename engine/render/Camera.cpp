/*
 * Converts between world, viewport and screen space for a camera placed by its object's transform.
 * Going to the screen, a point passes through worldToCameraMatrix and projectionMatrix; coming
 * back, ScreenPointToRay builds the ray directly from the field of view or orthographic size, and
 * ScreenToWorldPoint walks along it. Both directions must agree on the same conventions, so a
 * change to one needs the matching change in the other. Enabled cameras register with the
 * runtime's RenderWorld, which is where main and allCameras look them up.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

namespace hh {

void Camera::Describe(TypeInfo<Camera>& t) {
    // The scene names "near" and "far" differ from the members they fill. "enabled" is a property,
    // so setting it goes through SetEnabled.
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("near", &Camera::nearClipPlane)
        .Field("far", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Property("enabled", &Component::enabled, &Component::SetEnabled);
}

void Camera::OnEnable() {
    gameObject().runtime().Get<RenderWorld>().Add(*this);
}

void Camera::OnDisable() {
    gameObject().runtime().Get<RenderWorld>().Remove(*this);
}

Camera* Camera::main() {
    RenderWorld* world = RenderWorld::Current();
    if (!world) return nullptr;
    // The first tagged camera in the list wins if several carry the tag.
    for (Camera* c : world->All<Camera>())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    RenderWorld* world = RenderWorld::Current();
    return world ? world->All<Camera>() : std::vector<Camera*>{};
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

float Camera::aspect() const {
    // The casts matter: as whole numbers 1280 / 720 would give 1 instead of 1.78.
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Matrix4 Camera::projectionMatrix(float aspectRatio) const {
    if (orthographic) {
        // The size is half the height: 5 at an aspect of 1.6 gives a view 10 high and 16 wide.
        float h = orthographicSize, w = orthographicSize * aspectRatio;
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspectRatio, nearClipPlane, farClipPlane);
}

Matrix4 Camera::worldToCameraMatrix() const {
    // The transform's pose without its scale; then z flipped, from our forward (+z) to OpenGL's (-z).
    Matrix4 pose =
        glm::translate(Matrix4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    // The inverse pose puts a point 4 m ahead at z = +4, and the scale, applied after it, makes
    // that -4.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Ray Camera::ScreenPointToRay(Vector2 screenPixels) const {
    // Normalised device coordinates, then a point on the near plane in camera space (+z forward).
    float x = 2.0f * screenPixels.x / pixelWidth() - 1.0f;
    float y = 2.0f * screenPixels.y / pixelHeight() - 1.0f;
    const Transform& t = transform();
    if (orthographic) {
        // Orthographic rays all run along forward; the screen point only shifts where they start.
        Vector3 local(x * orthographicSize * aspect(), y * orthographicSize, nearClipPlane);
        return Ray(t.position() + t.rotation() * local, t.forward());
    }
    float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    // At depth 1 the view's half height is the tangent of half the angle, about 0.577 for 60
    // degrees. Because z is exactly 1 here, `direction * nearClipPlane` below ends on the near
    // plane; normalising `direction` first would break that.
    Vector3 local(x * halfHeight * aspect(), y * halfHeight, 1.0f);
    Vector3 direction = t.rotation() * local;
    return Ray(t.position() + direction * nearClipPlane, direction);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 eye = worldToCameraMatrix() * Vector4(world, 1);
    Vector4 clip = projectionMatrix() * eye;
    // In perspective `clip.w` is the depth in front of the camera. It is negative behind it, which
    // mirrors x and y, so callers should check the sign of z before using them.
    float w = orthographic ? 1.0f : clip.w;
    // A point in the camera's own plane has no projection; the tiny divisor avoids dividing by
    // zero.
    if (w == 0) w = 1e-6f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    // The ray starts on the near plane; off-centre it runs slanted, so step by depth along forward.
    Ray ray = ScreenPointToRay(Vector2(screen));
    // `along` is the depth gained per unit of the ray, so dividing by it works whatever the
    // direction's length. With the near plane at 0.3, a depth of 10 leaves 9.7 to cover. The lower
    // limit prevents a division by zero.
    float along = std::max(glm::dot(ray.direction, transform().forward()), 1e-6f);
    return ray.origin + ray.direction * ((screen.z - nearClipPlane) / along);
}

}  // namespace hh
