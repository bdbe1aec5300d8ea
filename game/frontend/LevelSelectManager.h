#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class UIButton;
class AudioSource;

// Level select: unlocks the level buttons up to the stored counter "UnlockedLevels" by tag (every
// button comes tagged "Locked" from the scene; the first N become "Untagged"), then, 0.1 s later,
// switches on the strip (`SliderObj`, a SliderMenu) that makes the centred unlocked slide
// clickable. Choosing a level stores it under "level", shows the loading picture, asks for the
// loading advertisement and loads the level's gameplay scene by build position half a second
// later. Its own object carries the AudioSource of the tap sound.
class LevelSelectManager : public Component {
public:
    static void Describe(TypeInfo<LevelSelectManager>& t);

    static constexpr int kLevelCount = 10;
    static constexpr float kLoadDelaySeconds = 0.5f;
    static constexpr float kStripDelaySeconds = 0.1f;
    // Build positions of the gameplay scenes: the level-1 variant with its opening cutscene, and
    // the house for the other levels.
    static constexpr int kLevelOneScene = 3;
    static constexpr int kHouseScene = 2;

    std::vector<Ref<UIButton>> levelBtns;  // in level order: index 0 is level 1
    Ref<SceneObject> loadingImage;
    Ref<SceneObject> watchVideoPopup;
    Ref<SceneObject> popUPObject;
    Ref<AudioSource> tapSound;  // the AudioSource on its own object
    bool isLevelSelect = true;  // apply the unlock tags at creation
    // The level last chosen in this run (0 before any); the strip opens on the one after it.
    static inline int currentLevel = 0;
    Ref<SceneObject> SliderObj;

    static void ResetStatics();

    void Awake() override;

    void SelectLevel(int levelNo);
    void BackToMain();
    void CloseNow();
    // A popup's video button; there is no video to show.
    void WatchVideo() {}
    void SetLevelLocks();

private:
    Routine _wait();
    Routine AsynchornousLoading(float time, int level);
};

}  // namespace hh
