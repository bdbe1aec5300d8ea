#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class Collider;

// A tutorial indication: a trigger volume that, when the player walks in, shows one of four
// instructions (`counter`, 0 to 3) on `description` for four seconds, with an emphasis on the
// controls it talks about (the stick and run button hidden, or the run or hint button pulsing
// through its TweenScale). Afterwards it is ready again, or gone for good with `canDestroy`.
//
// Needs a trigger collider on its object and a UIText somewhere under `description`.
class UserIndication : public Component {
public:
    static void Describe(TypeInfo<UserIndication>& t);

    static constexpr int kInstructionCount = 4;
    static constexpr float kShowSeconds = 4;

    Ref<SceneObject> description;
    Ref<SceneObject> joystick;  // optional
    Ref<SceneObject> btnRun;    // optional; carries a TweenScale
    Ref<SceneObject> btnHint;   // optional; carries a TweenScale

private:
    std::array<std::string, kInstructionCount> infoTexts;

public:
    int counter = 0;  // which instruction, 0 to 3
    bool canDestroy = true;

private:
    bool canTrigger = true;

public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    [[nodiscard]] bool showing() const { return !canTrigger; }

private:
    // Shows the instruction and its emphasis (`toggle` true) or takes them away again.
    void SetDescription(bool toggle);
    Routine WaitForInformation();
};

}  // namespace hh
