#pragma once

#include <utility>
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

// Base of every collider: a shape on a scene object that bodies rest on, rays hit and trigger
// volumes are made of. A collider without a RigidBody on its object or above it is static: it
// follows its transform at every physics step. One with a RigidBody is part of that body's
// compound shape. A trigger (`isTrigger`) blocks nothing and is skipped by ray tests unless asked
// for; it reports what enters, stays in and leaves it. Lengths scale with the transform's lossy
// scale. Changes to the fields take effect at the next physics step.
//
// The fields the shape is made of are set through setters, in every type of collider, because
// each setter tells the world: a step then takes in only the colliders that were set (or whose
// transforms moved), and a step of a scene where nothing changed reads none of them.
class Collider : public Component {
public:
    static void Describe(TypeInfo<Collider>& t);

    // Offset of the shape in the transform's local space.
    [[nodiscard]] Vector3 center() const { return center_; }
    void SetCenter(Vector3 c) { SetShapeField(center_, c); }
    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { SetShapeField(isTrigger_, trigger); }

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

    // The geometry the physics world builds, with the transform's scale applied.
    [[nodiscard]] virtual ColliderShape Shape() const = 0;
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
    // How every field that `Shape()` reads (or the trigger flag) is set: a value that differs
    // marks the collider for the world's next step.
    template <class V>
    void SetShapeField(V& field, V value) {
        if (field == value) return;
        field = std::move(value);
        ShapeChanged();
    }
    // For a field kept in a form of its own (a terrain's samples): it was set.
    void ShapeChanged();

    // Triangles of `Shape()` in the frame of the transform (centre offset applied, no scale);
    // the base class maps them to world space.
    virtual void AppendLocalTriangles(const ColliderShape& shape, std::vector<Vector3>& vertices,
                                      std::vector<int>& indices) const;

    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    // The world's record of this collider while it is registered.
    ColliderEntry* entry_ = nullptr;
    PhysicsWorld* world_ = nullptr;

private:
    Vector3 center_{0};
    bool isTrigger_ = false;
};

}  // namespace hh
