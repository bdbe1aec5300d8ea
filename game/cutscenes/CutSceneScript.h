#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class UIText;
class myLighteningEffect;

// The story cutscene of the car in the storm. When it starts: 5 s in the animated image and the
// player's animation begin, at 6.5 s the image goes, at 16.5 s the cigarette drops (detached,
// its body let go to physics) with this object's sound, at 18.5 s a fade, at 19.5 s the phone and
// the second camera, and from 21.5 s the dialogue lines are typed one after another on the
// dialogue panel (the parent of `ConversationTextField`), a character every `DialogSpeed` seconds
// of real time, a second of game time between lines. After the last line the storm is moved over
// to the car and the objects of `ObjectsToEnable` / `ObjectsToDisable` are switched for what comes
// next. An empty line stops the dialogue there, "_" on the panel, and the ending never comes.
//
// Needs an AudioSource on its object, two cameras, at least one line and one lightning bolt.
// Nothing calls it; it plays once, when its object is first active.
class CutSceneScript final : public Component {
public:
    static void Describe(TypeInfo<CutSceneScript>& t);

    // Where the rain goes for what follows the dialogue (local to its parent).
    static constexpr Vector3 kRainAfterDialogue{18.55f, 13.8f, 70};

    std::vector<Ref<SceneObject>> Cameras;  // [0] off and [1] on at the camera change
    Ref<SceneObject> FadeObj;
    float DialogSpeed = 0.002f;  // seconds of real time after each typed character

private:
    int iterator = 0;  // the line being typed

public:
    std::vector<std::string> conversationTexts;
    Ref<UIText> ConversationTextField;
    Ref<SceneObject> CigarettObj;  // with a RigidBody
    Ref<SceneObject> MobileObj;
    Ref<SceneObject> CarObj;
    Ref<SceneObject> RainParticles;
    Ref<SceneObject> Player;     // with an AnimationController
    Ref<SceneObject> ImageAnim;  // with an AnimationController
    std::vector<Ref<SceneObject>> ObjectsToEnable;
    std::vector<Ref<SceneObject>> ObjectsToDisable;
    std::vector<Ref<myLighteningEffect>> LighteningObjs;

    void Start() override;

    // Ends once `time` seconds of real time (unaffected by the time scale) have passed since its
    // first step, testing once a frame; at or below 0 it ends at once.
    static Routine WaitForRealSeconds(float time);

    [[nodiscard]] int lineIndex() const { return iterator; }

private:
    Routine ShowCutScene();
    Routine writeText(Ref<UIText> target, std::string line, float waitSeconds);
    void Ending();
};

}  // namespace hh
