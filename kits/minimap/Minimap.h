#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "kits/minimap/MinimapMarker.h"

namespace hh {

class SceneObject;
class Sprite;

// One marker as the minimap shows it this frame.
struct MinimapItem {
    Ref<MinimapMarker> marker;
    // Pixels of the map's own rectangle from its centre, y up: up is the player's heading when
    // the map turns with the player, north (+z) otherwise.
    Vector2 position{0};
    Color color;
    MarkerShape shape = MarkerShape::Dot;
    // Farther than the map reaches: pinned to its rim in the marker's direction.
    bool atEdge = false;
};

// The round map overlay of the game screen: every frame, after all updates, it places every
// shown MinimapMarker around the player, `radiusMetres` of the world to the map's rim, turned
// so that the player's heading points up when `rotateWithPlayer`. Markers beyond the rim sit
// on it. It sits on a user-interface object, whose RectTransform gives its size (the rim is
// half the shorter side); it keeps one child image per item ("Minimap Icon", a dot or a circle
// in the item's colour, ignoring the pointer), and offers the same as `items()` to other
// drawers. Without a `player` it follows the object tagged "Player"; without either it shows
// nothing. Only the player's turn about the vertical counts.
//
// Under the markers it draws the walls: every solid BoxCollider under `walls` whose height spans
// the player's chest (so floors, ceilings and low furniture stay off), as a rectangle of
// `wallColor` seen from above; and over them the player himself, an arrow of `playerColor` that
// points where he faces (straight up when the map turns with him). A marker with
// `showWithinMetres` shows only while the player is that near.
class Minimap : public Component {
public:
    static void Describe(TypeInfo<Minimap>& t);

    Ref<Transform> player;
    float radiusMetres = 30;  // world distance from the player to the map's rim [> 0]
    bool rotateWithPlayer = true;
    float iconPixels = 14;         // width and height of each item's image
    Vector2 sizePixels{200, 200};  // the map's size when its object has no RectTransform
    Ref<Transform> walls;          // may be empty: no walls drawn
    Color wallColor{0.78f, 0.8f, 0.86f, 0.9f};
    bool showPlayer = true;
    Color playerColor{1, 1, 1, 1};

    Minimap();
    ~Minimap() override;

    // The items as of the last refresh (every LateUpdate).
    [[nodiscard]] const std::vector<MinimapItem>& items() const { return items_; }
    // Places the shown markers now rather than after this frame's updates.
    void Refresh();
    // Pixels of the map's own rectangle from its centre to its rim.
    [[nodiscard]] float radiusPixels() const;

    void LateUpdate() override;
    void OnDisable() override;

private:
    [[nodiscard]] Transform* Player();
    void ShowIcons();
    void HideIconsFrom(std::size_t first);
    void ShowWalls(const Transform& self, const Vector3& ahead, float pixelsPerMetre);
    void ShowPlayer(const Transform& self);
    SceneObject& MakeIcon(const char* name);

    std::vector<MinimapItem> items_;
    std::vector<Ref<SceneObject>> icons_;
    Ref<Transform> taggedPlayer_;
    std::shared_ptr<Sprite> dotSprite_;
    std::shared_ptr<Sprite> ringSprite_;
    std::shared_ptr<Sprite> arrowSprite_;
    std::shared_ptr<Sprite> wallSprite_;
    std::vector<Ref<SceneObject>> wallIcons_;
    Ref<SceneObject> playerIcon_;
};

}  // namespace hh
