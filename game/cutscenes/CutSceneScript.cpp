/*
 * Plays a fixed timeline, then a chain of typing routines. Start launches ShowCutScene, which
 * waits on game time and finishes by starting writeText for the line that iterator points to. Each
 * writeText types its line, moves iterator on and starts the next one, until no line is left and
 * Ending sets up what follows. The chain is held together only by iterator, so nothing else should
 * change it while lines are being typed.
 */
#include "game/cutscenes/CutSceneScript.h"

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/ui/UIText.h"
#include "game/RequiredComponent.h"
#include "game/effects/myLighteningEffect.h"

namespace hh {

namespace {

constexpr const char* kCursor = "_";
constexpr float kPauseAfterLineSeconds = 1;

}  // namespace

void CutSceneScript::Describe(TypeInfo<CutSceneScript>& t) {
    t.Field("Cameras", &CutSceneScript::Cameras)
        .Field("FadeObj", &CutSceneScript::FadeObj)
        .Field("DialogSpeed", &CutSceneScript::DialogSpeed)
        .Field("iterator", &CutSceneScript::iterator)
        .Field("conversationTexts", &CutSceneScript::conversationTexts)
        .Field("ConversationTextField", &CutSceneScript::ConversationTextField)
        .Field("CigarettObj", &CutSceneScript::CigarettObj)
        .Field("MobileObj", &CutSceneScript::MobileObj)
        .Field("CarObj", &CutSceneScript::CarObj)
        .Field("RainParticles", &CutSceneScript::RainParticles)
        .Field("Player", &CutSceneScript::Player)
        .Field("ImageAnim", &CutSceneScript::ImageAnim)
        .Field("ObjectsToEnable", &CutSceneScript::ObjectsToEnable)
        .Field("ObjectsToDisable", &CutSceneScript::ObjectsToDisable)
        .Field("LighteningObjs", &CutSceneScript::LighteningObjs);
}

void CutSceneScript::Start() {
    StartRoutine(ShowCutScene());
}

Routine CutSceneScript::WaitForRealSeconds(float time) {
    // Taken once, so the wait ends on the first frame at or past start + time and can overrun by
    // part of a frame.
    const float start = Time::realtimeSinceStartup;
    while (Time::realtimeSinceStartup < start + time) co_await NextFrame{};
}

Routine CutSceneScript::ShowCutScene() {
    co_await Seconds(5);

    // 5 s: the image and the player come alive.
    RequiredComponent<AnimationController>(*ImageAnim, "AnimationController").SetEnabled(true);
    RequiredComponent<AnimationController>(*Player, "AnimationController").SetEnabled(true);
    co_await Seconds(1.5f);

    // 6.5 s
    ImageAnim->SetActive(false);
    co_await Seconds(10);

    // 16.5 s: the cigarette falls where it was.
    RequiredComponent<AudioSource>(gameObject(), "AudioSource").Play();
    CigarettObj->transform().SetParent(nullptr, true);
    // While kinematic, the body ignores gravity; clearing the flag lets it fall, by now free of
    // its former parent.
    RequiredComponent<RigidBody>(*CigarettObj, "RigidBody").isKinematic = false;
    co_await Seconds(2);

    // 18.5 s
    FadeObj->SetActive(true);
    co_await Seconds(1);

    // 19.5 s: the phone, seen through the second camera.
    MobileObj->SetActive(true);
    // The checked access throws when fewer than two cameras are set.
    Cameras.at(0)->SetActive(false);
    Cameras.at(1)->SetActive(true);
    co_await Seconds(2);

    // 21.5 s: the dialogue goes on in the typing routines.
    Transform* panel = ConversationTextField->gameObject().transform().parent();
    // The panel is what gets switched on below, so a text without a parent stops the scene with an
    // error naming it.
    if (!panel)
        throw MissingReference("the dialogue text \"" + ConversationTextField->gameObject().name +
                               "\" has no panel around it");
    panel->gameObject().SetActive(true);
    // An empty list makes the checked access throw here, before any typing.
    StartRoutine(writeText(ConversationTextField, conversationTexts.at(static_cast<std::size_t>(iterator)),
                           DialogSpeed));
}

// The parameters are taken by value so that the routine keeps its own copies across its waits,
// whatever happens to the caller's.
Routine CutSceneScript::writeText(Ref<UIText> target, std::string line, float waitSeconds) {
    std::string typed;
    // There is no wait between this and the first character, so the cursor stays visible only for
    // an empty line.
    target->text = kCursor;
    for (std::size_t i = 0; i < line.size(); ++i) {
        typed += line[i];
        target->text = typed;
        // The real-time wait of WaitForRealSeconds, awaited directly: waiting for a routine's end
        // costs a frame more, which would halve the typing speed.
        co_await RealSeconds(waitSeconds);
        // For a line of three characters, i = 0 and 1 go round again and only i = 2 reaches the
        // part below.
        if (i + 1 < line.size()) continue;

        // The last character: a pause, then the next line or the ending.
        co_await Seconds(kPauseAfterLineSeconds);
        // Moved on before the test: after the last of three lines it is 3, equal to the size, and
        // the ending follows.
        ++iterator;
        if (iterator < static_cast<int>(conversationTexts.size())) {
            StartRoutine(writeText(ConversationTextField,
                                   conversationTexts[static_cast<std::size_t>(iterator)], DialogSpeed));
        } else {
            // A second pause, so the ending comes two seconds of game time after the last line is
            // done.
            co_await Seconds(kPauseAfterLineSeconds);
            Ending();
        }
    }
}

void CutSceneScript::Ending() {
    // Only the first bolt's light loses its shadows, while every bolt gets the new target below.
    // The checked access throws on an empty list before anything else is changed.
    RequiredComponent<Light>(*LighteningObjs.at(0)->mainLight, "Light").shadows = LightShadows::None;
    RainParticles->transform().SetLocalPosition(kRainAfterDialogue);
    for (const auto& object : ObjectsToEnable)
        if (object) object->SetActive(true);
    // Runs after the enabling loop, so an object on both lists ends up off.
    for (const auto& object : ObjectsToDisable)
        if (object) object->SetActive(false);
    // Unlike the object lists, this one is not tested for empty entries, so each must be set.
    for (const auto& bolt : LighteningObjs) bolt->playerObj = CarObj;
}

}  // namespace hh
