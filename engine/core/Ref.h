#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace hh {

// Thrown when an empty required reference is used. The runtime catches it at the hook or routine
// step that raised it and logs it, so a badly wired scene never takes the game down.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A handle to a scene object or component. It reads as empty once its target is destroyed, so a
// "live object" test is just `if (ref)`. Using an empty handle through `->` or `*` throws.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }
    // A copy shares the target's life token, so a copy of a handle to a destroyed object still
    // knows it was destroyed.
    Ref(const Ref& other) : target_(other.target_), life_(other.life_) {
        if (life_) life_->Retain();
    }
    Ref(Ref&& other) noexcept : target_(other.target_), life_(other.life_) {
        other.target_ = nullptr;
        other.life_ = nullptr;
    }
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            if (other.life_) other.life_->Retain();
            Drop();
            target_ = other.target_;
            life_ = other.life_;
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Drop();
            target_ = other.target_;
            life_ = other.life_;
            other.target_ = nullptr;
            other.life_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }
    ~Ref() { Drop(); }

    // The target, or nullptr when the handle is empty or its target has been destroyed.
    [[nodiscard]] T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    // It was given a target that has since been destroyed (an empty handle never was).
    [[nodiscard]] bool WasDestroyed() const { return life_ && !life_->alive; }

    T* operator->() const { return &Required(); }
    T& operator*() const { return Required(); }

    T& Required() const {
        T* t = Get();
        if (!t) throw MissingReference("reference is not set or its object was destroyed");
        return *t;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    void Reset(T* target) {
        LifeToken* life = target ? static_cast<const Object*>(target)->lifeToken() : nullptr;
        if (life) life->Retain();
        Drop();
        target_ = target;
        life_ = life;
    }
    void Drop() {
        if (life_) life_->Release();
        target_ = nullptr;
        life_ = nullptr;
    }

    T* target_ = nullptr;
    LifeToken* life_ = nullptr;
};

}  // namespace hh
