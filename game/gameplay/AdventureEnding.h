#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class EndPointCollision;
class SceneObject;

// The end of the adventure's road: once the car has parked at `endPoint`, the playing interface
// (`hud`) goes, the screen fades to black (`fade`, an object carrying an IncreaseAlpha, which
// stops game time when it is black) and `endPanel` comes up over it, a second of real time
// later, with its ways on: play again or back to the menu. Both of those start the time again.
class AdventureEnding : public Component {
public:
    static void Describe(TypeInfo<AdventureEnding>& t);

    // Real time: the fade stops the game's clock.
    static constexpr float kPanelDelaySeconds = 1;

    Ref<EndPointCollision> endPoint;
    Ref<SceneObject> hud;  // may be empty
    Ref<SceneObject> fade;
    Ref<SceneObject> endPanel;

    void Start() override;
    void Update() override;

    [[nodiscard]] bool ended() const { return ended_; }

private:
    Routine ShowPanel();

    bool ended_ = false;
};

}  // namespace hh
