/*
 * Keeps the enabled canvases and open panels of a runtime, and from them answers what is drawn,
 * what lies under a point and which button or scroll element receives input. Drawing and hit
 * testing walk the same object trees with the same layouts and the same hidden list, but in
 * opposite orders, so the pointer meets what was drawn last. Once a frame the keys are handled
 * first, then the pointer goes through press, movement and release, with the press state kept in
 * members between frames.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIScrollbar.h"

namespace hh {
namespace {

// An object without a RectTransform passes its parent's layout on unchanged, so plain grouping
// objects do not shift their children.
UILayout LayoutUnder(const SceneObject& o, const UILayout& parent) {
    auto* rect = o.GetComponent<RectTransform>();
    return rect ? rect->Layout(parent) : parent;
}

bool IsRaycastTarget(const SceneObject& o) {
    for (auto* g : o.GetComponents<UIGraphic>())
        if (g->enabled() && g->raycastTarget) return true;
    for (auto* b : o.GetComponents<UIButton>())
        if (b->enabled()) return true;
    return false;
}

// One enabled group that does not block is enough to take the object and all below it out of hit
// testing. CollectDraws does not ask this, so such a subtree is still drawn.
bool BlocksRaycasts(const SceneObject& o) {
    for (auto* g : o.GetComponents<UIGroup>())
        if (g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

using HiddenList = std::vector<const SceneObject*>;

bool IsHidden(const SceneObject& o, const HiddenList& hidden) {
    return std::find(hidden.begin(), hidden.end(), &o) != hidden.end();
}

// The top-most target under a canvas point in one subtree: later children first, then the object.
// Nested canvases are skipped here; they are walked as canvases of their own.
SceneObject* HitIn(SceneObject& o, const UILayout& parent, Vector2 point, bool isRoot,
                   const HiddenList& hidden) {
    if (!o.activeInHierarchy() || !BlocksRaycasts(o) || IsHidden(o, hidden)) return nullptr;
    if (!isRoot && o.GetComponent<Canvas>()) return nullptr;
    // For the root, `parent` is already its own layout; applying its RectTransform here would
    // place it twice.
    UILayout layout = isRoot ? parent : LayoutUnder(o, parent);
    const auto& children = o.transform().children();
    // The reverse of the drawing order. Children are tried before the object's own rectangle, so a
    // child that sticks out of its parent can still be hit.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (SceneObject* hit = HitIn((*it)->gameObject(), layout, point, false, hidden)) return hit;
    return IsRaycastTarget(o) && layout.Contains(point) ? &o : nullptr;
}

void CollectDraws(SceneObject& o, const UILayout& parent, Canvas& canvas, bool isRoot,
                  const HiddenList& hidden, std::vector<UIDrawItem>& out) {
    if (!o.activeInHierarchy() || IsHidden(o, hidden)) return;
    if (!isRoot && o.GetComponent<Canvas>()) return;
    UILayout layout = isRoot ? parent : LayoutUnder(o, parent);
    // The object's graphics go in before its children's, which puts the children on top. HitIn
    // relies on this order.
    for (auto* g : o.GetComponents<UIGraphic>())
        if (g->enabled()) out.push_back({g, &canvas, layout, g->EffectiveColor()});
    for (Transform* child : o.transform().children())
        CollectDraws(child->gameObject(), layout, canvas, false, hidden, out);
}

}  // namespace

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime) {
    // The callback holds `this`, so the destructor has to remove it before the object is gone.
    systemId_ = runtime_.AddSystem(FramePhase::Interface, [this] { Process(); });
}

EventSystem::~EventSystem() {
    runtime_.RemoveSystem(systemId_);
}

EventSystem* EventSystem::Current() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? &rt->Get<EventSystem>() : nullptr;
}

void EventSystem::AddCanvas(Canvas& canvas) {
    canvases_.emplace_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    // Entries whose Ref has become empty are dropped on the way.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c.Get() == &canvas || !c; });
}

std::vector<Canvas*> EventSystem::canvases() {
    // Empty entries go first because the loop below uses each Ref without a check.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    for (auto& c : canvases_)
        if (c->isActiveAndEnabled()) out.push_back(c.Get());
    // The sort must be stable: canvases of equal order keep the order in which they were added.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<UIDrawItem> EventSystem::DrawList() {
    std::vector<UIDrawItem> out;
    HiddenList hidden = Hidden();
    for (Canvas* c : canvases()) CollectDraws(c->gameObject(), c->RootLayout(), *c, true, hidden, out);
    return out;
}

std::uint64_t EventSystem::OpenPanel(UIPanel& panel) {
    // Opening a panel that is already open moves it to the end of the list instead of entering it
    // twice.
    ClosePanel(panel);
    panels_.emplace_back(&panel);
    // The count never goes down, so a later opening has a higher number: 1 for the first, 2 for
    // the next, also when the same panel opens again.
    return ++panelsOpened_;
}

void EventSystem::ClosePanel(UIPanel& panel) {
    std::erase_if(panels_, [&](const Ref<UIPanel>& p) { return p.Get() == &panel || !p; });
}

std::vector<UIPanel*> EventSystem::OpenPanels() {
    std::erase_if(panels_, [](const Ref<UIPanel>& p) { return !p; });
    std::vector<UIPanel*> out;
    for (auto& p : panels_)
        if (p->isActiveAndEnabled()) out.push_back(p.Get());
    // A panel on a canvas drawn above another's stays above it whenever it opened (an
    // advertisement over the result panel that came up after it); at equal order the last opened
    // is on top.
    auto order = [](const UIPanel* panel) {
        const Canvas* c = RectTransform::CanvasOf(panel->gameObject());
        // A panel outside any canvas sorts as order 0.
        return c ? c->sortingOrder : 0;
    };
    std::stable_sort(out.begin(), out.end(),
                     [&](const UIPanel* a, const UIPanel* b) { return order(a) < order(b); });
    return out;
}

UIPanel* EventSystem::TopPanel() {
    auto open = OpenPanels();
    return open.empty() ? nullptr : open.back();
}

// With panels A and then B open at equal order, B is on top: what A and B cover is hidden, and so
// is A, except for whatever B lies in.
std::vector<const SceneObject*> EventSystem::Hidden() {
    HiddenList hidden;
    auto open = OpenPanels();
    if (open.empty()) return hidden;
    const Transform& top = open.back()->transform();
    for (UIPanel* panel : open) {
        // Whatever the top panel lies in stays: hiding it would hide the panel too.
        for (const Ref<SceneObject>& covered : panel->covers)
            if (covered && !top.IsChildOf(covered->transform())) hidden.push_back(covered.Get());
        // The loop reaches the top panel too, so IsChildOf has to hold for a transform and itself,
        // or the top panel would be hidden.
        if (!top.IsChildOf(panel->transform())) hidden.push_back(&panel->gameObject());
    }
    return hidden;
}

std::optional<UIHit> EventSystem::Raycast(Vector2 screenPoint) {
    HiddenList hidden = Hidden();
    // An open panel takes the whole pointer: what lies outside it is not reached.
    if (UIPanel* top = TopPanel()) {
        Canvas* c = RectTransform::CanvasOf(top->gameObject());
        if (!c) return std::nullopt;
        Vector2 p = c->ScreenToCanvas(screenPoint);
        SceneObject& panel = top->gameObject();
        // LayoutOf already includes the panel's own rectangle, so the panel is walked as a root.
        if (SceneObject* hit = HitIn(panel, RectTransform::LayoutOf(panel), p, true, hidden))
            return UIHit{hit, c, p};
        return std::nullopt;
    }
    auto all = canvases();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Canvas* c = *it;
        Vector2 p = c->ScreenToCanvas(screenPoint);
        if (SceneObject* hit = HitIn(c->gameObject(), c->RootLayout(), p, true, hidden))
            return UIHit{hit, c, p};
    }
    return std::nullopt;
}

UIButton* EventSystem::ButtonAt(Vector2 screenPoint) {
    auto hit = Raycast(screenPoint);
    return hit ? ButtonOf(*hit) : nullptr;
}

// The nearest enabled button wins, searching from the hit object up to and including the canvas's
// object.
UIButton* EventSystem::ButtonOf(const UIHit& hit) const {
    for (SceneObject* o = hit.object; o;) {
        for (auto* b : o->GetComponents<UIButton>())
            if (b->enabled()) return b;
        if (o == &hit.canvas->gameObject()) break;
        Transform* parent = o->transform().parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

// The nearest scroll view or scrollbar going up; on one object the view is preferred.
Component* EventSystem::DragTargetOf(SceneObject* hit) const {
    for (SceneObject* o = hit; o;) {
        if (auto* view = o->GetComponent<UIScrollView>(); view && view->enabled()) return view;
        if (auto* bar = o->GetComponent<UIScrollbar>(); bar && bar->enabled()) return bar;
        Transform* parent = o->transform().parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

void EventSystem::DeliverDrag(Vector2 screenDelta) {
    Component* target = dragTarget_.Get();
    // The target may have been destroyed or disabled since the press, in which case the movement
    // is dropped.
    if (!target || !target->isActiveAndEnabled()) return;
    Canvas* canvas = RectTransform::CanvasOf(target->gameObject());
    // Screen pixels become canvas pixels: at scale 2, a move of 20 is delivered as 10.
    Vector2 delta = canvas ? screenDelta / canvas->scaleFactor() : screenDelta;
    runtime_.Guard(target, "OnDrag", [&] {
        if (auto* view = dynamic_cast<UIScrollView*>(target)) {
            view->Drag(delta);
        } else if (auto* bar = dynamic_cast<UIScrollbar*>(target)) {
            bar->OnDrag(delta);
        }
    });
}

// Clears the whole press without clicking. The button's own flag has to be reset before the
// reference to it is let go.
void EventSystem::EndPress() {
    if (UIButton* b = pressed_.Get()) b->pressed_ = false;
    pressed_ = nullptr;
    dragTarget_ = nullptr;
    pointerDown_ = dragging_ = clickEligible_ = false;
}

namespace {

void CollectKeyedButtons(SceneObject& o, bool isRoot, std::vector<Ref<UIButton>>& out) {
    if (!o.activeInHierarchy()) return;
    if (!isRoot && o.GetComponent<Canvas>()) return;
    for (auto* b : o.GetComponents<UIButton>())
        if (!b->keys.empty()) out.emplace_back(b);
    for (Transform* child : o.transform().children()) CollectKeyedButtons(child->gameObject(), false, out);
}

}  // namespace

void EventSystem::ProcessKeys() {
    if (!Input::anyKeyDown()) return;
    // The list is complete before the first click and holds Refs, as a click can run game code
    // that destroys buttons further on.
    std::vector<Ref<UIButton>> buttons;
    for (Canvas* c : canvases()) CollectKeyedButtons(c->gameObject(), true, buttons);
    // Top-most first; a key clicks one button a press, so a panel it opens does not answer the
    // same press.
    std::vector<KeyCode> used;
    // Buttons were collected in drawing order, so going backwards starts with the top-most.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        UIButton* button = it->Get();
        if (!button) continue;
        for (const std::string& name : button->keys) {
            std::optional<KeyCode> key = KeyCodeFromName(name);
            if (!key || !Input::GetKeyDown(*key) || std::find(used.begin(), used.end(), *key) != used.end())
                continue;
            // Only a click that was accepted uses up the key; otherwise the next button listening
            // to it gets its turn. The break keeps a button with two keys pressed at once to a
            // single click.
            if (button->SimulateClick()) {
                used.push_back(*key);
                break;
            }
        }
    }
}

void EventSystem::Process() {
    // Keys come first, so a press in the same frame meets the interface as their clicks left it.
    ProcessKeys();

    // The pointer: the first finger, else the mouse's primary button.
    Vector2 position;
    bool down, up, held;
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        position = t.position;
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        held = !up;
    } else {
        position = Input::mousePosition();
        down = Input::GetMouseButtonDown(0);
        up = Input::GetMouseButtonUp(0);
        held = Input::GetMouseButton(0);
    }

    // Press: remember the button and what a drag would move.
    if (down) {
        // Discards a press still under way, so its button does not stay marked as pressed.
        EndPress();
        auto hit = Raycast(position);
        UIButton* button = hit ? ButtonOf(*hit) : nullptr;
        // A button that is not interactable is not remembered, yet the press still counts and can
        // drag the scroll view around it.
        pressed_ = button && button->IsInteractable() ? button : nullptr;
        if (UIButton* b = pressed_.Get()) b->pressed_ = true;
        dragTarget_ = hit ? DragTargetOf(hit->object) : nullptr;
        pointerDown_ = true;
        clickEligible_ = true;
        pressPosition_ = lastPosition_ = position;
    }
    // Without a press seen here, movement and release mean nothing.
    if (!pointerDown_) return;

    // Movement: a drag once it passes the threshold, from the press point on.
    if (!dragging_ && dragTarget_ && glm::length(position - pressPosition_) >= dragThresholdPixels) {
        dragging_ = true;
        clickEligible_ = false;
        if (UIButton* b = pressed_.Get()) b->pressed_ = false;
        DeliverDrag(position - pressPosition_);
    } else if (dragging_ && position != lastPosition_) {
        DeliverDrag(position - lastPosition_);
    }
    lastPosition_ = position;

    // Release: a click when it ends on the button it began on.
    if (up || !held) {
        UIButton* button = pressed_.Get();
        bool click =
            up && clickEligible_ && button && ButtonAt(position) == button && button->IsInteractable();
        // The state is cleared before Click runs, so its handlers find no press in progress;
        // `button` and `click` were taken beforehand for this.
        EndPress();
        if (click) button->Click();
    }
}

}  // namespace hh
