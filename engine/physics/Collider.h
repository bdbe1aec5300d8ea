#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/physics/ColliderShape.h"

namespace hh {

template <class T>
class TypeInfo;
class RigidBody;
class PhysicsWorld;
struct ColliderEntry;

// The numbers a collider's shape is made from besides its transform's scale, so that the physics
// world can tell without building the shape that none of them changed.
struct ShapeFields {
    std::array<float, 8> numbers{};
    friend bool operator==(const ShapeFields&, const ShapeFields&) = default;
};

// Base of every collider: a shape on a scene object that bodies rest on, rays hit and trigger
// volumes are made of. A collider without a RigidBody on its object or above it is static: it
// follows its transform at every physics step. One with a RigidBody is part of that body's
// compound shape. A trigger (`isTrigger`) blocks nothing and is skipped by ray tests unless asked
// for; it reports what enters, stays in and leaves it. Lengths scale with the transform's lossy
// scale. Changes to the fields take effect at the next physics step.
class Collider : public Component {
public:
    static void Describe(TypeInfo<Collider>& t);

    Vector3 center{0};  // offset of the shape in the transform's local space
    bool isTrigger = false;

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

    // The geometry the physics world builds, with the transform's scale applied.
    [[nodiscard]] virtual ColliderShape Shape() const = 0;
    // Everything `Shape()` reads but the scale, or nothing for a type that does not say (the world
    // then builds its shape every step to compare).
    [[nodiscard]] virtual std::optional<ShapeFields> Fields() const { return std::nullopt; }
    // Whether `Fields()` would give `fields`. Types of many colliders (boxes for walls and floors)
    // compare their members directly, which the world does for every collider every step.
    [[nodiscard]] virtual bool FieldsAre(const ShapeFields& fields) const {
        std::optional<ShapeFields> mine = Fields();
        return mine && *mine == fields;
    }
    // The world-space box around the shape as the transform stands now.
    [[nodiscard]] Bounds bounds() const;
    // The enabled RigidBody on this object or the nearest above it, or null when static.
    [[nodiscard]] RigidBody* attachedRigidbody() const;
    // Appends the shape's world-space surface as triangles (three indices per triangle into
    // `vertices`, counting from the vertices already there), fronts facing out: a box gives 12
    // triangles, spheres and capsules a coarse mesh, meshes and terrains their own triangles.
    virtual void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;
    // Whether the world currently simulates this collider (enabled on an active object).
    [[nodiscard]] bool registered() const { return entry_ != nullptr; }

protected:
    // Triangles of `Shape()` in the frame of the transform (centre offset applied, no scale);
    // the base class maps them to world space.
    virtual void AppendLocalTriangles(const ColliderShape& shape, std::vector<Vector3>& vertices,
                                      std::vector<int>& indices) const;

    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    // The world's record of this collider while it is registered.
    ColliderEntry* entry_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace hh
