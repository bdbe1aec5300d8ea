/*
 * Runs a door as a small timed state machine. A trigger entry or the button's click leads to
 * DoorMovement, which picks the direction, loads the swing timer and starts a coroutine; Update
 * does the actual turning while the timer lasts. The coroutine later reloads the same timer with
 * the direction reversed, and clears the two cycle flags once the second swing has had its time.
 * The flags, the direction and the timer are shared between these methods, so a change to one
 * affects the others.
 */
#include "game/gameplay/RotatorMovement.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/ScriptManager.h"

namespace hh {

namespace {

constexpr const char* kNeighbourTag = "Chacha";
constexpr const char* kPlayerTag = "Player";
constexpr int kFindKeyLevel = 3;
constexpr int kFirstUnlockLevel = 4;

}  // namespace

void RotatorMovement::Describe(TypeInfo<RotatorMovement>& t) {
    t.Field("speed", &RotatorMovement::speed)
        .Field("timeForRotation", &RotatorMovement::timeForRotation)
        .Field("currentTime", &RotatorMovement::currentTime)
        .Field("canRotate", &RotatorMovement::canRotate)
        .Field("direction", &RotatorMovement::direction)
        .Field("doorOpen", &RotatorMovement::doorOpen)
        .Field("doorClose", &RotatorMovement::doorClose)
        .Field("btnUnlock", &RotatorMovement::btnUnlock)
        .Field("GM", &RotatorMovement::GM)
        .Field("isClosing", &RotatorMovement::isClosing)
        .Field("isPlayerOpened", &RotatorMovement::isPlayerOpened)
        .Field("currentDoorObject", &RotatorMovement::currentDoorObject)
        .Field("myAudio", &RotatorMovement::myAudio)
        .Field("FindKeyText", &RotatorMovement::FindKeyText)
        .Op("UnlockDoor", &RotatorMovement::UnlockDoor);
}

void RotatorMovement::Start() {
    myAudio = GetComponent<AudioSource>();
}

void RotatorMovement::Update() {
    // A swing covers about speed times timeForRotation degrees, so 2 * 1 = 2 with the defaults.
    // Setting canRotate alone turns the door only if currentTime is still above zero; otherwise
    // the next update clears it again.
    if (currentTime > 0 && canRotate) {
        transform().Rotate(Vector3(0, 1, 0), speed * static_cast<float>(direction) * Time::deltaTime);
        currentTime -= Time::deltaTime;
    } else {
        canRotate = false;
    }
}

void RotatorMovement::OnTriggerEnter(Collider& other) {
    SceneObject& entering = other.gameObject();
    if (entering.CompareTag(kNeighbourTag) && !isClosing) {
        DoorMovement(entering.transform());
        return;
    }
    if (!entering.CompareTag(kPlayerTag)) return;
    // The level is read only when there is something to show, so that a door the player never
    // opens needs no level manager.
    if (!btnUnlock && !FindKeyText) return;

    const int level = CurrentLevel();
    // Remembering the door here is what later lets DoorMovement accept the player as opener. While
    // a cycle runs, an entry from level 4 on shows neither the button nor the key text, since the
    // latter is for level 3 alone.
    if (btnUnlock && level >= kFirstUnlockLevel && !isPlayerOpened) {
        currentDoorObject = &gameObject();
        btnUnlock->SetActive(true);
    } else if (FindKeyText && level == kFindKeyLevel) {
        FindKeyText->SetActive(true);
    }
}

void RotatorMovement::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(kPlayerTag) && btnUnlock) btnUnlock->SetActive(false);
}

// The button is hidden before the opener is checked, so it goes away even when the click brings no
// transform.
void RotatorMovement::UnlockDoor(Ref<Transform> p) {
    HideUnlockButton();
    if (!p) {
        Log("RotatorMovement: \"" + gameObject().Path() +
            "\" was asked to unlock with no opener; it stays shut");
        return;
    }
    DoorMovement(*p);
}

void RotatorMovement::DoorMovement(Transform& p) {
    // The player opens only a door at which he has been offered the button.
    if (p.gameObject().CompareTag(kPlayerTag) && !currentDoorObject) return;
    SetAudio(doorOpen);

    // Facing within 300..360..90 degrees (both ends excluded) swings it one way, any other the other.
    const float yaw = p.localEulerAngles().y;
    // A yaw of 45 or 330 gives -1, while 180, and also exactly 90 or 300, gives 1.
    direction = (yaw < 90 || yaw > 300) ? -1 : 1;

    canRotate = true;
    isClosing = true;
    currentTime = timeForRotation;
    // Set whoever the opener is, so a door opened by the neighbour does not offer the player its
    // button either.
    isPlayerOpened = true;
    HideUnlockButton();
    StartRoutine(WaitForDoorClosed());
}

Routine RotatorMovement::WaitForDoorClosed() {
    co_await Seconds(kOpenCycleSeconds);

    SetAudio(doorClose);
    canRotate = true;
    currentTime = timeForRotation;
    // Equal time and speed with the opposite sign bring the door back to about where it began. The
    // flags stay set until this swing's time is over, which keeps the neighbour's entry from
    // starting a new cycle midway.
    direction = -direction;
    co_await Seconds(timeForRotation);

    isClosing = false;
    isPlayerOpened = false;
}

void RotatorMovement::SetAudio(const std::shared_ptr<AudioClip>& clip) {
    // Looked up again in case the source was not found at start. A door without one still swings,
    // and the log mentions it once per door, not at both sounds of every cycle.
    if (!myAudio) myAudio = GetComponent<AudioSource>();
    if (!myAudio) {
        if (!warnedNoAudio_)
            Log("RotatorMovement: no AudioSource on \"" + gameObject().Path() +
                "\"; the door swings silently");
        warnedNoAudio_ = true;
        return;
    }
    myAudio->clip = clip;
    if (!myAudio->isPlaying()) myAudio->Play();
}

void RotatorMovement::HideUnlockButton() {
    // Doors that only the neighbour opens may have no button at all.
    if (btnUnlock) btnUnlock->SetActive(false);
}

int RotatorMovement::CurrentLevel() const {
    auto* levelManager = GM->GetComponent<ScriptManager>();
    // Throws instead of assuming a level, since a made-up number could offer the wrong prompt.
    if (!levelManager)
        throw MissingReference("\"" + GM->name + "\" carries no ScriptManager to read the level from");
    return levelManager->level;
}

}  // namespace hh
