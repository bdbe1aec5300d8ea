#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;

// The menu music. Its object, named "SoundManager", carries the music's AudioSource (clip, loop
// and volume are scene data). The first one of a run becomes `instance`, keeps its object across
// scene loads and starts the music 6.5 s of game time after it was created; a copy in a scene
// entered later removes its own object at creation, so a scene change never restarts or doubles
// the music. After that first start only others play and stop it, through the object's name: the
// menu's sound toggle, the level manager (stops it when a level starts) and the in-game menu button.
class SoundManager : public Component {
public:
    static void Describe(TypeInfo<SoundManager>& t);

    static constexpr float kFirstMusicSeconds = 6.5f;

    // The live manager; empty until the first one is created, and never cleared by the game.
    static inline Ref<SoundManager> instance;
    static void ResetStatics();

    void Awake() override;

    // Waits `time` seconds of game time, then starts the AudioSource on its own object.
    Routine WaitForSound(float time);
};

}  // namespace hh
