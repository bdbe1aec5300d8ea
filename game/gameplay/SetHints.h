#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/gameplay/ScriptManager.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class UIText;

// The hint pop-up of the gameplay screen: in its first frame it writes the current level's hint
// into `HintText`, and the hint button (`ShowHint`) opens and closes `hintPopup`. The level is the
// level manager's, read once every component of the scene has started, so it does not matter
// which of the two stands first in the scene.
class SetHints : public Component {
public:
    static void Describe(TypeInfo<SetHints>& t);

    Ref<SceneObject> hintPopup;

private:
    std::array<std::string, ScriptManager::kLevelCount> hints;  // index = level - 1

public:
    Ref<UIText> HintText;

    void Start() override;
    void Update() override;

    // The hint button: opens the pop-up when it is closed, closes it when it is open.
    void ShowHint();

    [[nodiscard]] const std::array<std::string, ScriptManager::kLevelCount>& levelHints() const {
        return hints;
    }

private:
    void AssignHints();

    bool hintsAssigned_ = false;
};

}  // namespace hh
