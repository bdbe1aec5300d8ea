/*
 * Folds the groups on an object and its ancestors into one answer: a product for alpha, a logical
 * "and" for the two permissions. The three queries share the upward walk in ForEachGroup, and give
 * 1 or true when it meets no enabled group. Nothing is cached, so a changed group counts from the
 * next query.
 */
#include "engine/ui/UIGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace hh {
namespace {

// Calls `visit` for every enabled group from the object upwards, as far as groups reach.
template <class F>
void ForEachGroup(const SceneObject& object, F visit) {
    for (const SceneObject* o = &object; o;) {
        bool stop = false;
        for (UIGroup* g : o->GetComponents<UIGroup>()) {
            // Skipped before `ignoreParentGroups` is read, so a disabled group cannot cut off the
            // parents.
            if (!g->enabled()) continue;
            visit(*g);
            stop = stop || g->ignoreParentGroups;
        }
        // Checked after the object's whole list, so groups beside an ignoring one still count.
        if (stop) return;
        Transform* parent = o->transform().parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
}

}  // namespace

void UIGroup::Describe(TypeInfo<UIGroup>& t) {
    t.Field("alpha", &UIGroup::alpha)
        .Field("interactable", &UIGroup::interactable)
        .Field("blocksRaycasts", &UIGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &UIGroup::ignoreParentGroups);
}

float UIGroup::AlphaOf(const SceneObject& object) {
    float a = 1;
    ForEachGroup(object, [&](const UIGroup& g) { a *= g.alpha; });
    return a;
}

bool UIGroup::AllowsInteraction(const SceneObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const UIGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool UIGroup::AllowsRaycasts(const SceneObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const UIGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace hh
