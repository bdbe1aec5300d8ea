#include "game/frontend/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void SoundManager::Describe(TypeInfo<SoundManager>& t) {
    t.Static("instance", &SoundManager::instance).OnReset(&SoundManager::ResetStatics);
}

void SoundManager::ResetStatics() {
    instance = nullptr;
}

void SoundManager::Awake() {
    // Every copy, also one that goes at once: a level or the quit dialogue may have stopped time.
    Time::timeScale = 1;
    if (instance && instance.Get() != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    StartRoutine(WaitForSound(kFirstMusicSeconds));
    KeepAcrossLoads(gameObject());
}

Routine SoundManager::WaitForSound(float time) {
    co_await Seconds(time);
    auto* music = GetComponent<AudioSource>();
    if (!music) throw MissingReference("\"" + gameObject().name + "\" carries no AudioSource for the music");
    music->Play();
}

}  // namespace hh
