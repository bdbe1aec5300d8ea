#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class AudioSource;
class SceneObject;
class ScriptManager;
class Transform;

// The opening cutscene of level 1. Behind a background image a scream is heard, the camera
// jolts, the player character rises and turns; after a fade it walks to `EndPointWalk` while a
// copy of the neighbour stands in view and the shovel line plays; 30.5 seconds in, a last fade and
// `Skip` bring up the objective panel with the first objective typing in real time and game time
// stopped. The panel's OK starts the level; the cutscene never does.
//
// In every other level its object switches itself off at start. The first viewing ever cannot be
// skipped; from the second (the stored "Level1CutScene") `btnSkip` shows and calls `Skip`.
// Needs an AudioSource on its object; `GM` is the level manager's object (ScriptManager,
// AnimateText, AudioSource), placed before this one in the scene so that its level is read
// after the manager has read the stored one; `cam` carries the CameraShake.
class GameStartingCutScne : public Component {
public:
    static void Describe(TypeInfo<GameStartingCutScne>& t);

    // What the objective panel types when the cutscene ends.
    static constexpr std::string_view kFirstObjective = "Get inside the house and avoid Getting caught.";
    // Stored as 1 the first time the cutscene starts.
    static constexpr std::string_view kPlayedKey = "Level1CutScene";
    static constexpr float kFirstWaitSeconds = 5;
    static constexpr float kTurnDegreesPerSecond = 80;
    static constexpr float kWalkMetresPerSecond = 1;
    static constexpr float kArrivedMetres = 0.1f;

    std::vector<Ref<SceneObject>> fpsThings;  // hidden while the cutscene plays
    Ref<Transform> spawnPointWalk;
    Ref<Transform> EndPointWalk;
    Ref<SceneObject> bkImage;
    Ref<SceneObject> room;
    Ref<SceneObject> player;
    Ref<SceneObject> cam;
    Ref<SceneObject> GM;
    Ref<SceneObject> objPanel;
    Ref<SceneObject> copyNeighbour;
    Ref<SceneObject> btnSkip;

private:
    Ref<AudioSource> myAudio;

public:
    std::shared_ptr<AudioClip> screamClip;
    std::shared_ptr<AudioClip> screamTalk;
    std::shared_ptr<AudioClip> shovelTalk;

private:
    bool startWalk = false;
    bool standUp = false;
    bool moveRight = false;

public:
    void Start() override;
    void Update() override;

    // Ends the cutscene where it stands: the objective panel comes up with time stopped.
    void Skip();

    [[nodiscard]] bool walking() const { return startWalk; }
    [[nodiscard]] bool standingUp() const { return standUp; }
    [[nodiscard]] bool turning() const { return moveRight; }

private:
    Routine WaitForScreaming(float time);
    void PlayClip(const std::shared_ptr<AudioClip>& clip);
    void Fade();
    void StartWalk();
    void SetFpsThingsActive(bool active);
    [[nodiscard]] ScriptManager& LevelManager() const;
    void SetLevelSoundEnabled(bool enabled);
};

}  // namespace hh
