#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace hh {
template <class T>
class TypeInfo;
class SceneObject;
}  // namespace hh

namespace hh::app {

// A diagnostic component for QA tools and the drive protocol's tests: fields of the common kinds,
// operations with and without an argument and a result, one that throws, a click stand-in, and
// read-outs of the input state as game code sees it in the current frame. It does nothing by
// itself; put it on any object to poke at it through `get`, `set`, `call`, `static` and `click`.
class DriveProbe : public Component {
public:
    static void Describe(TypeInfo<DriveProbe>& t);

    int count = 0;
    std::string label;
    float speed = 1;
    bool clickable = true;  // what SimulateClick answers
    Vector3 offset{0};
    Ref<SceneObject> target;

    // How many operations have been called on all probes since the runtime started.
    static inline int calls = 0;
    static void ResetStatics() { calls = 0; }

    // Adds to `count` and logs "DriveProbe <object>: count <n>".
    void Add(int amount);
    [[nodiscard]] int Total() const;
    // "<label> greets <who>".
    [[nodiscard]] std::string Greet(std::string who) const;
    // Moves its object (its root, that is) into the set kept across scene loads.
    void KeepAcrossLoads();
    // Throws, so that a caller can see how a failing operation is reported.
    void Fail();
    // Stands in for a button: counts the click in `count` when `clickable` and answers whether
    // it did.
    bool SimulateClick();

    // The input state of the current frame, by key, button or axis name.
    [[nodiscard]] bool KeyHeld(std::string key) const;
    [[nodiscard]] bool ButtonHeld(std::string button) const;
    [[nodiscard]] float Axis(std::string axis) const;
    [[nodiscard]] bool MouseHeld(int button) const;
    [[nodiscard]] Vector2 MousePosition() const;
    [[nodiscard]] int TouchCount() const;
};

}  // namespace hh::app
