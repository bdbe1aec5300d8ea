/*
 * Drives the opening through one timed routine and three motion flags. Start sets the stage and
 * launches WaitForScreaming, which raises and lowers the flags; Update reads them every frame and
 * moves the player. The routine finishes by calling Skip, the same exit the button uses, so both
 * ways go through the same closing steps. A missing sound source, camera shake, fade or typewriter
 * is logged and passed over, but a missing ScriptManager throws, as the level cannot be read or
 * completed without it.
 */
#include "game/cutscenes/GameStartingCutScne.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/cutscenes/CameraShake.h"
#include "game/effects/AnimateText.h"
#include "game/gameplay/ScriptManager.h"

namespace hh {

namespace {

constexpr const char* kAmmoTextName = "AmmoText(Clone)";
constexpr float kShakeSeconds = 0.3f;

}  // namespace

void GameStartingCutScne::Describe(TypeInfo<GameStartingCutScne>& t) {
    t.Field("fpsThings", &GameStartingCutScne::fpsThings)
        .Field("spawnPointWalk", &GameStartingCutScne::spawnPointWalk)
        .Field("EndPointWalk", &GameStartingCutScne::EndPointWalk)
        .Field("bkImage", &GameStartingCutScne::bkImage)
        .Field("room", &GameStartingCutScne::room)
        .Field("player", &GameStartingCutScne::player)
        .Field("cam", &GameStartingCutScne::cam)
        .Field("GM", &GameStartingCutScne::GM)
        .Field("objPanel", &GameStartingCutScne::objPanel)
        .Field("copyNeighbour", &GameStartingCutScne::copyNeighbour)
        .Field("btnSkip", &GameStartingCutScne::btnSkip)
        .Field("myAudio", &GameStartingCutScne::myAudio)
        .Field("screamClip", &GameStartingCutScne::screamClip)
        .Field("screamTalk", &GameStartingCutScne::screamTalk)
        .Field("shovelTalk", &GameStartingCutScne::shovelTalk)
        .Field("startWalk", &GameStartingCutScne::startWalk)
        .Field("standUp", &GameStartingCutScne::standUp)
        .Field("moveRight", &GameStartingCutScne::moveRight)
        .Op("Skip", &GameStartingCutScne::Skip);
}

void GameStartingCutScne::Start() {
    // Leaves before anything else is touched, so a start in a later level does not mark the
    // cutscene as played.
    if (LevelManager().level >= 2) {
        gameObject().SetActive(false);
        return;
    }

    // Written at the first start, not the end: leaving during the first viewing still counts.
    if (Prefs::GetInt(kPlayedKey, 0) == 1) {
        // On the first viewing the button is not touched at all, so the scene has to have it
        // switched off.
        btnSkip->SetActive(true);
    } else {
        Prefs::SetInt(kPlayedKey, 1);
    }
    // May come back empty; PlayClip tests for that each time.
    myAudio = GetComponent<AudioSource>();

    objPanel->SetActive(false);
    // Silenced here and switched on again only in Skip, as is the hiding of the room undone there
    // in reverse.
    SetLevelSoundEnabled(false);
    room->SetActive(true);
    bkImage->SetActive(true);
    SetFpsThingsActive(false);
    StartRoutine(WaitForScreaming(kFirstWaitSeconds));
}

Routine GameStartingCutScne::WaitForScreaming(float time) {
    co_await Seconds(time);

    // 5 s: the scream behind the background image.
    PlayClip(screamClip);
    // Looked up by name only now; when no such object is found, nothing happens.
    if (SceneObject* ammo = SceneObject::Find(kAmmoTextName)) ammo->SetActive(false);
    co_await Seconds(1);

    // 6 s: the jolt, and the room comes into view.
    if (auto* shake = cam->GetComponent<CameraShake>()) {
        // Setting the time is enough: CameraShake counts it down by itself while this routine goes
        // on.
        shake->shakeDuration = kShakeSeconds;
    } else {
        Log("GameStartingCutScne: the camera \"" + cam->name + "\" has no CameraShake; it does not jolt");
    }
    bkImage->SetActive(false);
    co_await Seconds(0.5f);

    // 6.5 s: the character reacts, rises and turns.
    PlayClip(screamTalk);
    co_await Seconds(1);
    // One second at 80 degrees per second tips the player about 80 degrees around X. The exact
    // angle depends on where the frames fall.
    standUp = true;
    co_await Seconds(1);
    standUp = false;
    co_await Seconds(2);
    // The same again around Y, in the negative direction.
    moveRight = true;
    co_await Seconds(1);
    moveRight = false;
    co_await Seconds(1);

    // 12.5 s: the walk, with the neighbour in view.
    Fade();
    StartWalk();
    copyNeighbour->SetActive(true);
    // From here to the end are 18 s, so at 1 m/s a path longer than about 18 m is cut off before
    // its end.
    co_await Seconds(8);

    // 20.5 s: the shovel line.
    PlayClip(shovelTalk);
    co_await Seconds(10);

    // 30.5 s: over to the objective panel.
    SetFpsThingsActive(true);
    Fade();
    Skip();
}

// Each flag is tested on its own, so motions would combine if two were up at once; the routine
// lowers one before it raises the next.
void GameStartingCutScne::Update() {
    const float dt = Time::deltaTime;
    if (standUp) player->transform().Rotate(Vector3(1, 0, 0), kTurnDegreesPerSecond * dt);
    if (moveRight) player->transform().Rotate(Vector3(0, 1, 0), -kTurnDegreesPerSecond * dt);
    if (startWalk) {
        Transform& body = player->transform();
        const Vector3 here = body.position();
        const Vector3 end = EndPointWalk->position();
        const Vector3 toEnd = end - here;
        const float distance = glm::length(toEnd);
        // Arrival is tested before moving. It ends the walk and gives the player a fixed pose,
        // whatever direction he came from.
        if (distance < kArrivedMetres) {
            startWalk = false;
            body.SetLocalEulerAngles(Vector3(25, 180, 0));
        } else {
            // With 2 m to go and a frame of 0.02 s, the step is 0.02 and the player moves by toEnd
            // * 0.01. A step that would reach or pass the end lands exactly on it, and the next
            // frame sees the arrival. The distance is at least 0.1 here, so the division never
            // meets zero.
            const float step = kWalkMetresPerSecond * dt;
            body.SetPosition(step >= distance ? end : here + toEnd * (step / distance));
        }
    }
}

// Must work from any point of the sequence, since the button can call it at any time. It therefore
// sets each object to its final state without asking how far the routine got.
void GameStartingCutScne::Skip() {
    bkImage->SetActive(false);
    btnSkip->SetActive(false);
    // The routine has already done this when it gets here, but the button has not.
    SetFpsThingsActive(true);
    Time::timeScale = 0;
    objPanel->SetActive(true);

    ScriptManager& levelManager = LevelManager();
    if (!levelManager.objectiveText) {
        // The typewriter sits on the level manager's object, so switching off this one at the end
        // does not take it along.
        Log("GameStartingCutScne: the level manager has no objectiveText; the first objective is not typed");
    } else if (auto* typewriter = GM->GetComponent<AnimateText>()) {
        // Real time: game time has just been stopped.
        typewriter->DoTypeLetters(std::string(kFirstObjective), levelManager.objectiveText, true);
    } else {
        Log("GameStartingCutScne: \"" + GM->name + "\" has no AnimateText; the first objective is not typed");
    }

    SetLevelSoundEnabled(true);
    room->SetActive(false);
    // This ends the routine and the motions wherever they stand.
    gameObject().SetActive(false);
}

void GameStartingCutScne::PlayClip(const std::shared_ptr<AudioClip>& clip) {
    if (!myAudio) {
        Log("GameStartingCutScne: no AudioSource on \"" + gameObject().name + "\"; the cutscene is silent");
        return;
    }
    // The three clips share one source, so each new one takes the place of the last.
    myAudio->clip = clip;
    myAudio->Play();
}

void GameStartingCutScne::Fade() {
    ScriptManager& levelManager = LevelManager();
    // Without a fade the cutscene still has to reach its end and the objective panel.
    if (!levelManager.fadeObject) {
        Log("GameStartingCutScne: the level manager has no fadeObject; the cutscene does not fade");
        return;
    }
    levelManager.DoFade();
}

void GameStartingCutScne::StartWalk() {
    Transform& body = player->transform();
    // Overwrites the pose left by the two turns, so their inexact end angles do not carry over
    // into the walk.
    body.SetPosition(spawnPointWalk->position());
    body.SetRotation(spawnPointWalk->rotation());
    startWalk = true;
}

// Empty entries in the list are skipped.
void GameStartingCutScne::SetFpsThingsActive(bool active) {
    for (const auto& thing : fpsThings)
        if (thing) thing->SetActive(active);
}

// Looks the component up at every call and keeps no pointer; callers get a valid reference or an
// exception naming the object.
ScriptManager& GameStartingCutScne::LevelManager() const {
    auto* levelManager = GM->GetComponent<ScriptManager>();
    if (!levelManager) throw MissingReference("\"" + GM->name + "\" carries no ScriptManager");
    return *levelManager;
}

void GameStartingCutScne::SetLevelSoundEnabled(bool enabled) {
    // This is the source on the level manager's object, not myAudio, so the cutscene's own clips
    // can still be heard.
    if (auto* sound = GM->GetComponent<AudioSource>()) {
        sound->SetEnabled(enabled);
    } else {
        Log("GameStartingCutScne: \"" + GM->name + "\" has no AudioSource to silence");
    }
}

}  // namespace hh
