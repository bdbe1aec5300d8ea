#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Types.h"
#include "engine/ui/UILayout.h"

namespace hh {

class Canvas;
class Component;
class SceneObject;
class UIButton;
class UIGraphic;
class UIPanel;

// What the pointer meets first at a screen point.
struct UIHit {
    SceneObject* object = nullptr;
    Canvas* canvas = nullptr;
    Vector2 canvasPoint{0};
};

// One graphic to draw, with where and how.
struct UIDrawItem {
    UIGraphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    UILayout layout;
    Color color;  // the graphic's colour with its groups' alpha and its button's tint
};

// Pointer events for every canvas of a runtime, once a frame in the interface phase (after
// LateUpdate). The pointer is touch 0 when a finger is down, else the mouse with button 0, in
// screen pixels from the bottom-left corner.
//
// Drawing order is depth first: canvases in ascending sortingOrder; within one, an object before
// its children and children in sibling order, so later siblings lie on top. The pointer meets the
// top-most element under it among the active raycast targets (graphics with raycastTarget, and
// buttons over their own rectangles), skipping subtrees whose groups do not block raycasts. The
// button it belongs to is the first enabled UIButton on that object or above it, so a covering
// panel without a button swallows the pointer.
//
// Panels (UIPanel): while any is open, the pointer meets only the top one's subtree, and what the
// open panels cover, and the panels under the top one that it does not lie in, are neither drawn
// nor hit.
//
// Keys: a button's `keys` click it, once per press, as a pointer at its centre would, so only a
// button the player could click now (shown, interactable, on the top panel if one is open, not
// covered) answers; when several listen to one key the top-most drawn takes it. The keys still
// reach game code through Input as ever.
//
// A press and a release on the same interactable button is a click. A press whose pointer then
// moves `dragThresholdPixels` or more over a scroll view or scrollbar (the first on the pressed
// object or above it) drags that instead, from the press point on, and clicks nothing.
class EventSystem : public Subsystem {
public:
    explicit EventSystem(Runtime& runtime);
    ~EventSystem() override;

    static EventSystem* Current();

    float dragThresholdPixels = 10;  // screen pixels

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // The enabled canvases on active objects, in drawing order.
    [[nodiscard]] std::vector<Canvas*> canvases();
    // Every active, enabled graphic of every canvas in drawing order.
    [[nodiscard]] std::vector<UIDrawItem> DrawList();

    // The top-most raycast target at a screen point, if any.
    [[nodiscard]] std::optional<UIHit> Raycast(Vector2 screenPoint);
    // The button the top-most target at a screen point belongs to (interactable or not); null when
    // the point meets no button.
    [[nodiscard]] UIButton* ButtonAt(Vector2 screenPoint);

    // The per-frame pass over the input state.
    void Process();

    // Open panels, in the order they opened (the last is on top). UIPanel calls Open and Close.
    std::uint64_t OpenPanel(UIPanel& panel);
    void ClosePanel(UIPanel& panel);
    [[nodiscard]] std::vector<UIPanel*> OpenPanels();
    [[nodiscard]] UIPanel* TopPanel();

private:
    UIButton* ButtonOf(const UIHit& hit) const;
    Component* DragTargetOf(SceneObject* hit) const;
    void DeliverDrag(Vector2 screenDelta);
    void EndPress();
    void ProcessKeys();
    // What is not drawn or hit now because of the open panels.
    [[nodiscard]] std::vector<const SceneObject*> Hidden();

    Runtime& runtime_;
    int systemId_ = 0;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<UIPanel>> panels_;
    std::uint64_t panelsOpened_ = 0;

    bool pointerDown_ = false;
    bool dragging_ = false;
    bool clickEligible_ = false;
    Vector2 pressPosition_{0};
    Vector2 lastPosition_{0};
    Ref<UIButton> pressed_;
    Ref<Component> dragTarget_;
};

}  // namespace hh
