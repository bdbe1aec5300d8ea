#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

class SceneObject;

// A panel that owns the screen while it is up (on an active object): the objective, pause,
// result, story and settings panels, dialogues, an advertisement. The EventSystem keeps the open
// panels in the order of their canvases' sorting order and, at equal order, of their opening;
// the last one is on top and:
// - only it takes the pointer and the buttons' keys: nothing outside it is clickable, whatever is
//   drawn there;
// - the panels open under it are not drawn (one panel at a time), except those it lies inside;
// - what any open panel `covers` (the in-game controls, the minimap) is neither drawn nor hit.
// Opening a panel with `closesOthers` (a result panel) closes the panels open under it.
// Covering changes nothing of the covered objects' own state: game code that shows or hides them
// meanwhile keeps its effect, seen once the panel goes.
class UIPanel : public Component {
public:
    static void Describe(TypeInfo<UIPanel>& t);

    std::vector<Ref<SceneObject>> covers;
    bool closesOthers = false;

    void OnEnable() override;
    void OnDisable() override;

    // Rises with every opening, so that the panel opened last is on top.
    [[nodiscard]] std::uint64_t openedOrder() const { return openedOrder_; }

private:
    std::uint64_t openedOrder_ = 0;
};

}  // namespace hh
