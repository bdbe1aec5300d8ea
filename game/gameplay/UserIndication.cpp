/*
 * Walking into the trigger starts one cycle: OnTriggerEnter calls SetDescription(true), which
 * opens the panel and applies the emphasis, and WaitForInformation undoes both after the wait
 * through the same method. `canTrigger` is false for the length of the cycle. Start has to fill
 * `infoTexts` first, since the panel takes its wording from there.
 */
#include "game/gameplay/UserIndication.h"

#include <string_view>

#include "engine/core/Cursor.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UIText.h"
#include "kits/tween/TweenScale.h"

namespace hh {

namespace {

constexpr const char* kPlayerTag = "Player";

// Index = `counter`.
constexpr std::array<std::string_view, UserIndication::kInstructionCount> kInstructionTexts = {
    "Swipe to look around.",
    "Observe the movement of door.",
    "Enter quickly when the door is open.",
    "Press this button to take hints.",
};

// The same at a desk (a window with a mouse and keyboard), where nobody swipes.
constexpr std::array<std::string_view, UserIndication::kInstructionCount> kDeskInstructionTexts = {
    "Move the mouse to look around; W A S D to walk.",
    "Observe the movement of door.",
    "Enter quickly when the door is open.",
    "Press this button, or H, to take hints.",
};

// The pulse of a button drawing the eye while an instruction about it shows.
void SetPulse(const Ref<SceneObject>& button, bool on) {
    // An unassigned button is a valid setup and passes silently; only an assigned one without a
    // tween is logged.
    if (!button) return;
    if (auto* pulse = button->GetComponent<TweenScale>())
        pulse->SetEnabled(on);
    else
        Log("UserIndication: the button \"" + button->name + "\" has no TweenScale to pulse");
}

}  // namespace

void UserIndication::Describe(TypeInfo<UserIndication>& t) {
    t.Field("description", &UserIndication::description)
        .Field("joystick", &UserIndication::joystick)
        .Field("btnRun", &UserIndication::btnRun)
        .Field("btnHint", &UserIndication::btnHint)
        .Field("infoTexts", &UserIndication::infoTexts)
        .Field("counter", &UserIndication::counter)
        .Field("canDestroy", &UserIndication::canDestroy)
        .Field("canTrigger", &UserIndication::canTrigger);
}

void UserIndication::Start() {
    // The choice is made once and overwrites whatever `infoTexts` held before.
    const auto& texts = Cursor::onDesk() ? kDeskInstructionTexts : kInstructionTexts;
    for (std::size_t i = 0; i < infoTexts.size(); ++i) infoTexts[i] = texts[i];
}

void UserIndication::OnTriggerEnter(Collider& other) {
    // The `canTrigger` test keeps a second routine from starting, so walking out and back in after
    // 2 s does not extend the four seconds.
    if (!other.gameObject().CompareTag(kPlayerTag) || !canTrigger) return;
    SetDescription(true);
    StartRoutine(WaitForInformation());
}

void UserIndication::SetDescription(bool toggle) {
    description->SetActive(toggle);
    canTrigger = !toggle;

    // `counter` picks the emphasis on both calls, so it must not change while the panel shows, or
    // the second call would undo a different emphasis.
    switch (counter) {
        case 1:
            // The stick and the run button go and come back together, led by the stick.
            if (joystick) {
                joystick->SetActive(!toggle);
                if (btnRun) btnRun->SetActive(!toggle);
            }
            break;
        case 2:
            SetPulse(btnRun, toggle);
            break;
        case 3:
            SetPulse(btnHint, toggle);
            break;
        default:
            break;
    }
    if (!toggle) return;

    // The panel is already on at this point: with `counter` at 4 it shows its old text for the
    // usual time and the log names the range 0 to 3.
    if (counter < 0 || counter >= kInstructionCount) {
        Log("UserIndication: no instruction " + std::to_string(counter) + " (0 to " +
            std::to_string(kInstructionCount - 1) + "); the panel keeps its text");
        return;
    }
    if (auto* text = description->GetComponentInChildren<UIText>())
        text->text = infoTexts[static_cast<std::size_t>(counter)];
    else
        Log("UserIndication: \"" + description->name + "\" has no UIText for the instruction");
}

Routine UserIndication::WaitForInformation() {
    co_await Seconds(kShowSeconds);
    SetDescription(false);
    // The controls are restored before this, so they come back even when the trigger object goes
    // away.
    if (canDestroy) Destroy(&gameObject());
}

}  // namespace hh
