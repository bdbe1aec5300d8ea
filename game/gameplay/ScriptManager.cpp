/*
 * Takes a level from its start to its result panel. Start settles `level`, which SetObjectives and
 * StartLevel then use, less one, as an index into the texts and the level roots. LevelComplete and
 * LevelFailed both hand over to the WaitForLevelResultUI coroutine, which tells them apart by
 * `levelfailed` and the container it is given. Progress is kept in the stored preferences, so it
 * passes from one scene to the next through them and not through this object.
 */
#include "game/gameplay/ScriptManager.h"

#include <string>
#include <string_view>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/ads/AdsManager.h"
#include "game/effects/AnimateText.h"
#include "game/gameplay/PLayerHiding.h"
#include "kits/fps/ScreenFade.h"
#include "kits/minimap/MinimapMarker.h"
#include "kits/player/PlayerController.h"

namespace hh {

namespace {

// Index 0 is level 1. Level 1's text is typed by the opening cutscene, not here; levels 2 and 6
// share theirs.
constexpr std::array<std::string_view, ScriptManager::kLevelCount> kObjectiveTexts = {
    "Get inside the house and avoid Getting caught.",
    "Check the rooms to find clues.",
    "Yes She is here, You should check his room which is locked. Find a key..",
    "Get to his Room, and Find Norah.",
    "Norah Should be around somewhere. You need a map of this house..",
    "Check the rooms to find clues.",
    "Follow the footsteps to find the grave",
    "Get the spade and dig this grave.",
    "Go to his room to find more clues",
    "Follow Norah and escape from the house.",
};

// A component the scene must supply on `object`; its absence is a wiring fault, reported by the
// runtime like any other missing reference.
template <class T>
T& RequiredComponent(const SceneObject& object, std::string_view typeName) {
    T* found = object.GetComponent<T>();
    // Throwing here lets callers use the reference without a null check and names both the object
    // and the component it lacks.
    if (!found) throw MissingReference("\"" + object.name + "\" carries no " + std::string(typeName));
    return *found;
}

}  // namespace

void ScriptManager::Describe(TypeInfo<ScriptManager>& t) {
    t.Field("Objectives", &ScriptManager::Objectives)
        .Field("time", &ScriptManager::time)
        .Field("startTimer", &ScriptManager::startTimer)
        .Field("levelcomplete", &ScriptManager::levelcomplete)
        .Field("levelfailed", &ScriptManager::levelfailed)
        .Field("levels", &ScriptManager::levels)
        .Field("player", &ScriptManager::player)
        .Field("levelFailedContainer", &ScriptManager::levelFailedContainer)
        .Field("levelCompleteContainer", &ScriptManager::levelCompleteContainer)
        .Field("gameUIContainer", &ScriptManager::gameUIContainer)
        .Field("map", &ScriptManager::map)
        .Field("joystick", &ScriptManager::joystick)
        .Field("neighbour", &ScriptManager::neighbour)
        .Field("fadeObject", &ScriptManager::fadeObject)
        .Field("fpsCam", &ScriptManager::fpsCam)
        .Field("bloodImage", &ScriptManager::bloodImage)
        .Field("objectiveText", &ScriptManager::objectiveText)
        .Field("levelResultSound", &ScriptManager::levelResultSound)
        .Field("dieSound", &ScriptManager::dieSound)
        .Field("MainDoor", &ScriptManager::MainDoor)
        .Field("level", &ScriptManager::level)
        .Field("killCount", &ScriptManager::killCount)
        .Field("totalKillCount", &ScriptManager::totalKillCount)
        .Field("isDriveLevel", &ScriptManager::isDriveLevel)
        .Field("isDebugging", &ScriptManager::isDebugging)
        .Field("isTorchEnabled", &ScriptManager::isTorchEnabled)
        .Field("TorchObj", &ScriptManager::TorchObj)
        .Field("TorchBtn", &ScriptManager::TorchBtn)
        .Op("StartLevel", &ScriptManager::StartLevel)
        .Op("LevelComplete", &ScriptManager::LevelComplete)
        .Op("LevelFailed", &ScriptManager::LevelFailed)
        .Op("TorchToggle", &ScriptManager::TorchToggle)
        .Op("DoFade", &ScriptManager::DoFade)
        .Static("HoldingItem", &ScriptManager::HoldingItem)
        .OnReset(&ScriptManager::ResetStatics);
}

// A static outlives the scene's objects, so it needs clearing separately from them. Start clears
// it as well.
void ScriptManager::ResetStatics() {
    HoldingItem = false;
}

// The two static flags are cleared before the driving-level return, so that no kind of level
// inherits a held item or a hiding player. A driving level keeps the scene's `level` and skips the
// clamp.
void ScriptManager::Start() {
    HoldingItem = false;
    PLayerHiding::isHiding = false;
    // A driving level has no objective and keeps the menu music.
    if (isDriveLevel) return;

    // An absent "level" plays level 5 here, while LevelComplete reads it as 1: both kept as shipped.
    if (!isDebugging) level = Prefs::GetInt("level", 5);
    ClampLevel(isDebugging ? "scene" : "stored");
    Log(std::to_string(level));
    StopBGSound();
    SetObjectives();
}

void ScriptManager::ClampLevel(const char* source) {
    if (level >= 1 && level <= kLevelCount) return;
    // A stored 12 is played as 10 and a 0 or -3 as 1. Only the member changes; the stored
    // preference keeps its value.
    const int played = level < 1 ? 1 : kLevelCount;
    Log(std::string("ScriptManager: ") + source + " level " + std::to_string(level) + " is outside 1 to " +
        std::to_string(kLevelCount) + "; playing level " + std::to_string(played));
    level = played;
}

void ScriptManager::SetObjectives() {
    // The list is filled before the early return, so objectives() holds all the texts even at
    // level 1 or without a text field.
    Objectives.assign(kObjectiveTexts.begin(), kObjectiveTexts.end());
    if (!objectiveText || level < 2) return;
    const auto index = static_cast<std::size_t>(level - 1);
    if (index >= Objectives.size()) {
        Log("ScriptManager: no objective for level " + std::to_string(level) + "; none is typed");
        return;
    }
    // Real time: the objective panel is shown with the time scale at 0.
    RequiredComponent<AnimateText>(gameObject(), "AnimateText")
        .DoTypeLetters(Objectives[index], objectiveText, true);
}

void ScriptManager::StartLevel() {
    // Level content: the root, then its tagged children.
    const auto index = static_cast<std::size_t>(level - 1);
    // At level 0 the index wraps round to a huge unsigned number. It is used only after both tests
    // have passed, so levels is never read out of range.
    if (level < 1 || index >= levels.size()) {
        Log("ScriptManager: no root for level " + std::to_string(level) + " (levels holds " +
            std::to_string(levels.size()) + "); its content is not started");
    } else if (!levels[index]) {
        Log("ScriptManager: the root of level " + std::to_string(level) +
            " is not set; its content is not started");
    } else {
        SceneObject& root = *levels[index];
        // The root goes active before its children are handled, so markers and start points are
        // processed under an active parent.
        root.SetActive(true);
        SetDestinations(root);
    }

    // Stands outside the branches above, so the torch button appears even when the level's root is
    // missing.
    if (level >= kFirstTorchLevel) TorchBtn->SetActive(true);
}

void ScriptManager::SetDestinations(SceneObject& root) {
    // A copy: activating the neighbour runs his hooks, which may move objects about.
    const std::vector<Transform*> children = root.transform().children();
    for (Transform* childTransform : children) {
        SceneObject& child = childTransform->gameObject();
        if (child.CompareTag("destination")) {
            if (auto* marker = child.GetComponent<MinimapMarker>()) {
                marker->SetEnabled(true);
            } else {
                Log("ScriptManager: destination \"" + child.Path() + "\" has no MinimapMarker");
            }
        } else if (child.CompareTag("StartPoint")) {
            // The player is needed only if the level has a child with this tag; without one he
            // stays where the scene put him.
            SetStartPosition(*player, child.transform());
        } else if (child.CompareTag("NeighbourStartPoint")) {
            SetStartPosition(*neighbour, child.transform());
            // Activated after the move, so that hooks run by the activation find him at his start
            // point already.
            neighbour->SetActive(true);
        }
    }
}

void ScriptManager::SetStartPosition(SceneObject& main, const Transform& currentSpawn) {
    // The position is copied in world space, the rotation relative to the parent.
    main.transform().SetPosition(currentSpawn.position());
    main.transform().SetLocalRotation(currentSpawn.localRotation());
}

void ScriptManager::LevelComplete() {
    StartRoutine(WaitForLevelResultUI(0.2f, levelCompleteContainer));
    Log("level Complete");
    levelcomplete = true;

    // Only winning the highest unlocked level unlocks the next one, and never past the last.
    const int unlocked = Prefs::GetInt("UnlockedLevels", 1);
    if (unlocked > kLevelCount - 1) return;
    // With 4 unlocked, winning level 4 stores 5, while winning level 2 again leaves 4. The
    // comparison reads the stored level, not the member, which a debugging run takes from the
    // scene.
    if (unlocked == Prefs::GetInt("level", 1)) Prefs::SetInt("UnlockedLevels", unlocked + 1);
}

void ScriptManager::LevelFailed() {
    StartRoutine(WaitForLevelResultUI(0, levelFailedContainer));
    // Set after the routine is started, yet in time: the coroutine first reads it after its
    // one-second wait.
    levelfailed = true;
    Log("level failed");
    SetAudio(dieSound, false);
    bloodImage->SetActive(true);
}

// Parameters are taken by value because the coroutine goes on after its caller has returned.
// `time` here is the extra delay and hides the member of that name. The panel comes up after about
// 1 + 0.2 = 1.2 seconds on completion and 1 second on failure.
Routine ScriptManager::WaitForLevelResultUI(float time, Ref<SceneObject> resultContainer) {
    gameUIContainer->SetActive(false);
    map->SetActive(false);
    // A driving level skips the player lock and the joystick here, and the result sound below.
    if (!isDriveLevel) {
        StopPlayer();
        joystick->SetActive(false);
    }
    co_await Seconds(1);

    // The blood overlay of a failed level shows for that one second.
    if (levelfailed) bloodImage->SetActive(false);
    co_await Seconds(time);

    resultContainer->SetActive(true);
    // Uses the same source as dieSound, so on a failure the looping result sound takes over from
    // the one-shot.
    if (!isDriveLevel) SetAudio(levelResultSound, true);

    // An absent "ShowAds" reads as 0 and so allows the request; only a stored 1 turns it off.
    if (AdsManager::Instance && Prefs::GetInt("ShowAds", 0) != 1)
        AdsManager::Instance->ShowInterstitial(levelfailed ? AdScene::Fail : AdScene::Complete);
}

void ScriptManager::StopPlayer() {
    RequiredComponent<PlayerController>(*player, "PlayerController").SetMovementLock(true);
}

// Clip, volume and loop are all set on each call, because the one source serves both sounds and
// would otherwise keep the previous loop setting.
void ScriptManager::SetAudio(std::shared_ptr<AudioClip> clip, bool isLoop) {
    auto& audio = RequiredComponent<AudioSource>(gameObject(), "AudioSource");
    audio.clip = std::move(clip);
    audio.volume = 1;
    audio.loop = isLoop;
    audio.Play();
}

void ScriptManager::StopBGSound() {
    // Music is optional: a missing object or source is passed over silently, unlike the components
    // fetched through RequiredComponent.
    SceneObject* music = SceneObject::Find("SoundManager");
    if (!music) return;
    if (auto* source = music->GetComponent<AudioSource>()) source->Stop();
}

void ScriptManager::TorchToggle(bool DisableOnly) {
    // Tested before DisableOnly, so while an item is held even a request to switch off changes
    // nothing.
    if (HoldingItem) return;
    // The animator's bool and the torch object below both follow this one flag, which keeps the
    // pose and the light in step.
    isTorchEnabled = DisableOnly ? false : !isTorchEnabled;
    RequiredComponent<AnimationController>(*player, "AnimationController").SetBool("Torch", isTorchEnabled);
    TorchObj->SetActive(isTorchEnabled);
}

void ScriptManager::DoFade() {
    SceneObject* clone = Instantiate(*fadeObject);
    // Scheduled first, so that a clone without a fade is still taken away.
    Destroy(clone, 2);
    // The fade lasts 1 second and the clone 2, so it is finished before the clone is removed.
    RequiredComponent<ScreenFade>(*clone, "ScreenFade").FadeIn(Color{0, 0, 0, 1}, 1);
}

}  // namespace hh
