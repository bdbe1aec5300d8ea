#pragma once

#include <cstdint>

namespace hh {

// The shared block behind every handle to an object: it outlives the object so that handles can
// tell a destroyed object from a live one. Everything runs on the main thread, so the count is a
// plain integer.
struct LifeToken {
    std::uint32_t refs = 1;
    bool alive = true;

    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
};

// Base of everything a handle (`Ref<T>`) can point at: scene objects and components.
class Object {
public:
    Object() : life_(new LifeToken) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        life_->alive = false;
        life_->Release();
    }

    LifeToken* lifeToken() const { return life_; }

private:
    LifeToken* life_;
};

}  // namespace hh
