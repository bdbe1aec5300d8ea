#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "engine/ui/UIBinding.h"

namespace hh {

enum class UIButtonState { Normal, Pressed, Disabled };

// A clickable element: a pointer pressed and released on it (see EventSystem) runs its `onClick`
// bindings in order, each guarded, then the listeners added in code. It is hit over its own
// rectangle and through every graphic on it or under it (a label on the button clicks the
// button). The graphic on its object is tinted by its state: `pressedColor` while held down,
// `disabledColor` while not interactable.
//
// It reacts to the pointer only while interactable: `interactable`, enabled, on an active
// object, and no UIGroup above says otherwise. `Click()` runs the bindings whatever the state, as
// code asks; `SimulateClick()` is a pointer's click at the button's centre, and is what the drive
// protocol's `click` does.
class UIButton : public Component {
public:
    static void Describe(TypeInfo<UIButton>& t);

    bool interactable = true;
    std::vector<UIBinding> onClick;
    // Key names (KeyCode's, "Return", "E") that click the button as the pointer would: only while
    // the player could click it (see EventSystem).
    std::vector<std::string> keys;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    void Start() override;
    void OnDisable() override;

    void Click();
    // Clicks like a pointer at the centre of the button: true when the button is interactable,
    // nothing else catches the pointer there first, and its bindings ran.
    bool SimulateClick();

    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] UIButtonState state() const;
    [[nodiscard]] Color StateTint() const;
    [[nodiscard]] bool isPressed() const { return pressed_; }

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

private:
    friend class EventSystem;
    bool pressed_ = false;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace hh
