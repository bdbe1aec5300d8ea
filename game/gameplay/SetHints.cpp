#include "game/gameplay/SetHints.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIText.h"

namespace hh {

namespace {

// Index 0 is level 1.
constexpr std::array<std::string_view, ScriptManager::kLevelCount> kHintTexts = {
    "-Red dot in map shows Enemy\n-Blue Circle shows destination\n-Green Circle shows hiding spot",
    "Check rooms to find clues",
    "Find a key",
    "Go to the neighbour's bedrooom",
    "find pieces of map",
    "Find the clues.",
    "Follow the footsteps",
    "Dig the grave",
    "Find the mobile phone",
    "Escape from house",
};

}  // namespace

void SetHints::Describe(TypeInfo<SetHints>& t) {
    t.Field("hintPopup", &SetHints::hintPopup)
        .Field("hints", &SetHints::hints)
        .Field("HintText", &SetHints::HintText)
        .Op("ShowHint", &SetHints::ShowHint);
}

void SetHints::Start() {
    for (std::size_t i = 0; i < hints.size(); ++i) hints[i] = kHintTexts[i];
}

void SetHints::Update() {
    // The level manager settles its level when it starts, which may be after this component
    // started; by the first update every component of the scene has.
    if (hintsAssigned_) return;
    hintsAssigned_ = true;
    AssignHints();
}

void SetHints::AssignHints() {
    auto* levelManager = FindObjectOfType<ScriptManager>();
    if (!levelManager) {
        Log("SetHints: no level manager in the scene; the hint text is left as it is");
        return;
    }
    // The level manager keeps its level in 1..10; a level it has not brought there yet is no index.
    const int level = levelManager->level;
    if (level < 1 || level > ScriptManager::kLevelCount) {
        Log("SetHints: no hint for level " + std::to_string(level) + "; the hint text is left as it is");
        return;
    }
    HintText->text = hints[static_cast<std::size_t>(level - 1)];
}

void SetHints::ShowHint() {
    hintPopup->SetActive(!hintPopup->activeSelf());
}

}  // namespace hh
