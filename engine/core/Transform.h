#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;

enum class Space { Self, World };

// Position, rotation and scale of a scene object, and its place in the hierarchy: its parent and
// its children in order. Every scene object has exactly one, made with it. Angles are degrees;
// euler angles compose as z, then x, then y, and read back in [0, 360).
class Transform final : public Component {
public:
    static void Describe(TypeInfo<Transform>& t);

    // Local pose, relative to the parent.
    [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    [[nodiscard]] Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 e);
    [[nodiscard]] Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    void SetLocalPose(Vector3 position, Quaternion rotation);

    // World pose.
    [[nodiscard]] Vector3 position() const;
    void SetPosition(Vector3 p);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(Quaternion q);
    [[nodiscard]] Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 e);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    [[nodiscard]] Vector3 lossyScale() const;

    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    void SetForward(Vector3 f);

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angleDegrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angleDegrees);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target, Vector3 worldUp = Vector3(0, 1, 0)) {
        LookAt(target.position(), worldUp);
    }

    [[nodiscard]] Vector3 TransformPoint(Vector3 p) const;
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 p) const;
    [[nodiscard]] Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 d) const { return glm::inverse(rotation()) * d; }
    [[nodiscard]] Vector3 TransformVector(Vector3 v) const;
    [[nodiscard]] Vector3 InverseTransformVector(Vector3 v) const;
    [[nodiscard]] const Matrix4& localToWorldMatrix() const;
    [[nodiscard]] Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    // Hierarchy.
    [[nodiscard]] Transform* parent() const { return parent_; }
    // Moves under a new parent (null: to the root of the scene); `worldPositionStays` keeps the
    // world pose, otherwise the local pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
    [[nodiscard]] Transform* root() const;
    [[nodiscard]] bool IsChildOf(const Transform& other) const;
    // A descendant by a "/"-joined path of child names.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Set whenever this transform or one above it moves; whoever reads it clears it.
    bool hasChanged = true;
    // Counts the moves of this transform and of those above it, for readers that must not clear
    // `hasChanged`: an unchanged count means an unchanged world pose.
    [[nodiscard]] std::uint32_t poseVersion() const { return poseVersion_; }
    // Counts the moves of every transform in the process, new parents included: a reader that
    // finds it where it was when it last looked knows that no transform has moved since, without
    // looking at any of them.
    [[nodiscard]] static std::uint64_t moveCount() { return moveCount_; }

private:
    friend class SceneObject;
    friend class Runtime;

    void MarkMoved();
    std::vector<Transform*>& SiblingList() const;

    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4 world_{1};
    mutable bool worldDirty_ = true;
    std::uint32_t poseVersion_ = 1;
    static inline std::uint64_t moveCount_ = 0;
};

}  // namespace hh
