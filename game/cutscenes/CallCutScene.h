#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimateText;
class AudioSource;
class SceneObject;
class UIText;

// The phone call that ends its level. When it starts it hides the level's objects
// (`objsToTurnOff`), switches to its camera and the call screen, lights the phone and plays its
// sound; from 2.1 s three of the player's thoughts are typed into `convText` five seconds apart
// (through the AnimateText on this object, on game time), and at 15.1 s the call screen goes, the
// neighbour's copy appears, the camera turns to him and the level manager on `GM` completes the
// level, whatever the player has done meanwhile.
//
// Needs an AudioSource and an AnimateText on its object and every reference set. Nothing calls
// it; it plays once, when its object is first active.
class CallCutScene final : public Component {
public:
    static void Describe(TypeInfo<CallCutScene>& t);

    static constexpr std::array<std::string_view, 3> kConversation = {
        "You : Norah is not there means she is still alive",
        "You : This is her mobile phone ",
        "You : She must have a sensing watch, I can Locate her from her mobile",
    };
    static constexpr float kFirstLineSeconds = 2;
    static constexpr float kBeforeFirstLineSeconds = 0.1f;
    static constexpr float kBetweenLinesSeconds = 5;
    static constexpr float kAfterLastLineSeconds = 3;

    std::vector<Ref<SceneObject>> objsToTurnOff;
    Ref<SceneObject> duplicateChacha;
    Ref<SceneObject> callUI;
    Ref<SceneObject> GM;
    Ref<SceneObject> cam;
    Ref<SceneObject> mobileLight;
    Ref<SceneObject> mobileScreen;
    Ref<UIText> convText;

private:
    Ref<AnimateText> animText;
    Ref<AudioSource> myAudio;
    std::vector<std::string> conversation;

public:
    void Start() override;

private:
    Routine CallCutSceneStart();
};

}  // namespace hh
