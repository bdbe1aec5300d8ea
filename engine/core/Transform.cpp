/*
 * Stores position, rotation and scale relative to the parent and derives the world values from
 * them. Setters change the local values and then call MarkMoved, which flags the transform and its
 * descendants; the world matrix is rebuilt only when it is next read. World-space setters first
 * convert into the parent's space and then use the local setters. World rotation and scale are
 * composed up the parent chain instead of being extracted from the matrix. Sibling order and
 * reparenting edit the parent's child list, or the scene's root list when there is no parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void Transform::Describe(TypeInfo<Transform>& t) {
    // The world and local forms are two views of the same stored value, so setting "position" also
    // changes "localPosition", and likewise for the angles.
    t.Property("position", &Transform::position, &Transform::SetPosition)
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("euler", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Property("localEuler", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .ReadOnly("forward", &Transform::forward);
}

// Descendants are marked as well because their world pose depends on this one. The walk does not
// stop at a child that is already dirty, since its version must still go up for this move.
void Transform::MarkMoved() {
    worldDirty_ = true;
    hasChanged = true;
    ++poseVersion_;
    ++moveCount_;
    if (children_.empty()) return;
    // Iterative so that deep hierarchies cannot overflow the stack; a moved object is usually a
    // small tree (a player with his camera and torch), held on a fixed stack without allocating.
    constexpr int kFixed = 64;
    Transform* fixed[kFixed];
    int held = 0;
    std::vector<Transform*> more;
    auto push = [&](Transform* t) {
        // The first 64 waiting transforms use the array and the rest spill into the vector. The
        // visiting order does not matter, because each one gets the same marks.
        if (held < kFixed)
            fixed[held++] = t;
        else
            more.push_back(t);
    };
    for (Transform* c : children_) push(c);
    while (held > 0 || !more.empty()) {
        Transform* t;
        if (!more.empty()) {
            t = more.back();
            more.pop_back();
        } else {
            t = fixed[--held];
        }
        t->worldDirty_ = true;
        t->hasChanged = true;
        ++t->poseVersion_;
        for (Transform* c : t->children_) push(c);
    }
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkMoved();
}

void Transform::SetLocalRotation(Quaternion q) {
    // Normalizing stops rounding from building up over repeated turns, and the matrix conversion
    // expects a unit quaternion.
    localRotation_ = glm::normalize(q);
    MarkMoved();
}

Vector3 Transform::localEulerAngles() const {
    return QuaternionToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(Vector3 e) {
    SetLocalRotation(EulerToQuaternion(e));
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkMoved();
}

// Sets both values with a single MarkMoved, so the subtree is walked once and its versions go up
// by one.
void Transform::SetLocalPose(Vector3 position, Quaternion rotation) {
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
    MarkMoved();
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        // Applied right to left: scale, rotate, then translate. With scale 2, a quarter turn about
        // z and position (5, 0, 0), the local point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0),
        // then (5, 2, 0).
        Matrix4 local = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1), localScale_);
        // Reading the parent rebuilds any dirty ancestors first. A clean matrix can be trusted
        // only because MarkMoved flags the whole subtree, so a new setter must call it too.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    // The matrix is stored by columns, and the fourth holds the translation.
    return Vector3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(Vector3 p) {
    // Under an unrotated parent at (10, 0, 0) with scale 2, the world position (14, 0, 0) is
    // stored as (2, 0, 0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Parents multiply from the left, so the local turn is applied first and the root's last.
    for (Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    // Solves parent * local = q for the local rotation.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const {
    return QuaternionToEuler(rotation());
}

void Transform::SetEulerAngles(Vector3 e) {
    SetRotation(EulerToQuaternion(e));
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    if (parent_) {
        SetLocalPose(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * q);
    } else {
        SetLocalPose(p, q);
    }
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplies axis by axis and ignores rotation, so beneath a rotated parent with uneven scale
    // the result is only an approximation.
    for (Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

void Transform::SetForward(Vector3 f) {
    SetRotation(LookRotation(f, Vector3(0, 1, 0)));
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    Quaternion q = EulerToQuaternion(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; multiplying on the left,
        // as below, turns about the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angleDegrees, Space relativeTo) {
    // An axis of almost no length cannot be normalized, so the rotation is left alone.
    if (glm::length(axis) < 1e-9f) return;
    Quaternion q = glm::angleAxis(glm::radians(angleDegrees), glm::normalize(axis));
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDegrees) {
    if (glm::length(axis) < 1e-9f) return;
    Quaternion q = glm::angleAxis(glm::radians(angleDegrees), glm::normalize(axis));
    // Turns the offset from the point as well as the orientation: around the origin, a quarter
    // turn about y takes (1, 0, 0) to (0, 0, -1).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    // A target at the transform's own position gives no direction to face, so the rotation is
    // kept.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    // The fourth component 1 brings in the translation; TransformVector passes 0 to leave it out,
    // though scale still applies there.
    return Vector3(localToWorldMatrix() * glm::vec4(p, 1));
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1));
}

Vector3 Transform::TransformVector(Vector3 v) const {
    return Vector3(localToWorldMatrix() * glm::vec4(v, 0));
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * glm::vec4(v, 0));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Walks down one name per level, so "arm/hand" finds a child "arm" and then its child "hand". The
// first match in sibling order is followed without turning back, so a "hand" under a second "arm"
// is not found. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name == part && !c->gameObject().destroyPending()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

std::vector<Transform*>& Transform::SiblingList() const {
    if (parent_) return parent_->children_;
    // Roots: the scene's root list holds objects, so siblings are handled there.
    static std::vector<Transform*> none;
    return none;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& s = parent_->children_;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    Scene* scene = gameObject().scene();
    if (!scene) return 0;
    auto& roots = scene->roots_;
    return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::find(s.begin(), s.end(), this));
        // The index counts the list with this transform already taken out: moving A to 2 in A B C
        // D gives B C A D. Values out of range go to the nearest end, which SetAsLastSibling
        // relies on.
        index = std::clamp(index, 0, static_cast<int>(s.size()));
        s.insert(s.begin() + index, this);
        return;
    }
    Scene* scene = gameObject().scene();
    if (!scene) return;
    auto& roots = scene->roots_;
    roots.erase(std::find(roots.begin(), roots.end(), &gameObject()));
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, &gameObject());
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(INT32_MAX);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A transform cannot go under itself or its own descendants.
    if (newParent && newParent->IsChildOf(*this)) return;
    SceneObject& self = gameObject();
    Runtime& runtime = self.runtime();
    // World pose, scale and scene are read before detaching, because all of them are found through
    // the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene* scene = self.scene();

    runtime.DetachFromParentOrScene(self);
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
    } else {
        // An object leaving its parent stays in its own scene, unless it has none or belongs to
        // the template store; then it becomes a root of the active scene.
        Scene* target = scene && scene != &runtime.templates_ ? scene : &runtime.activeScene();
        self.rootScene_ = target;
        target->roots_.push_back(&self);
    }
    if (worldPositionStays) {
        Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1);
        // A world scale of 6 under a parent scale of 3 needs a local scale of 2. Where the
        // parent's scale is zero no local value can restore it, so the world value is stored and
        // the division avoided.
        localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        MarkMoved();
        SetPositionAndRotation(worldPos, worldRot);
    } else {
        // The local values stay as they are, but the new parent changes the world pose, so cached
        // matrices must still be dropped.
        MarkMoved();
    }
    // Left until the new links are in place, since the active state depends on the new parent.
    runtime.RefreshActive(self);
}

}  // namespace hh
