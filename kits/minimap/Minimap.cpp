/*
 * Draws the map with child images of its own object. Refresh turns the markers' world positions
 * into map pixels in items_, and ShowWalls, ShowIcons and ShowPlayer then set up the images. That
 * order matters: ShowIcons counts the active wall images to find the first sibling index above
 * them, and the player's arrow goes last to lie on top. Images are kept and reused, and spare ones
 * are switched off rather than destroyed. Refresh and LateUpdate each work out the heading, so a
 * change to how the map turns belongs in both.
 */
#include "kits/minimap/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "kits/minimap/MinimapMarkerSet.h"

namespace hh {

namespace {

constexpr int kSpritePixels = 32;
constexpr float kRingWidthPixels = 4;

// A white disc or ring on a clear square, with soft edges, tinted by the image's colour.
std::shared_ptr<Sprite> MakeShapeSprite(MarkerShape shape) {
    auto texture = std::make_shared<Texture2D>(kSpritePixels, kSpritePixels);
    const float outer = kSpritePixels * 0.5f - 0.5f;
    // The outer radius is 15.5 pixels and a ring's inner one 11.5. For a dot, -1 makes the second
    // factor below 1 at every distance, so the middle stays filled.
    const float inner = shape == MarkerShape::Ring ? outer - kRingWidthPixels : -1.0f;
    for (int y = 0; y < kSpritePixels; ++y) {
        for (int x = 0; x < kSpritePixels; ++x) {
            float d = std::hypot(x + 0.5f - kSpritePixels * 0.5f, y + 0.5f - kSpritePixels * 0.5f);
            // Each factor ramps over one pixel about its edge: at distance 15 the outer one is 1,
            // at 15.5 it is 0.5 and at 16 it is 0.
            float coverage =
                std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
            texture->SetPixel(x, y, {1, 1, 1, coverage});
        }
    }
    texture->Apply();
    return Sprite::Create(std::move(texture));
}

// A white arrow pointing up (to +y of the sprite), soft-edged.
std::shared_ptr<Sprite> MakeArrowSprite() {
    auto texture = std::make_shared<Texture2D>(kSpritePixels, kSpritePixels);
    const float n = kSpritePixels;
    for (int y = 0; y < kSpritePixels; ++y) {
        for (int x = 0; x < kSpritePixels; ++x) {
            // Tip at the top centre, base corners at the bottom, a notch in the base.
            float u = (x + 0.5f) / n - 0.5f, v = (y + 0.5f) / n;
            // The arrow narrows evenly from 0.45 each side at the base to nothing at the tip;
            // halfway up it is 0.225.
            float halfWidth = 0.45f * (1 - v);
            // The notch is a quarter of the height deep in the middle and runs out to 0 at the
            // base corners.
            float notch = 0.25f * (1 - std::abs(u) / 0.45f);
            bool inside = std::abs(u) <= halfWidth && v >= notch;
            texture->SetPixel(x, y, {1, 1, 1, inside ? 1.0f : 0.0f});
        }
    }
    texture->Apply();
    return Sprite::Create(std::move(texture));
}

// A plain white square that each wall image stretches to its size and tints.
std::shared_ptr<Sprite> MakeSolidSprite() {
    auto texture = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, {1, 1, 1, 1});
    texture->Apply();
    return Sprite::Create(std::move(texture));
}

// The player's chest above his feet: a wall is drawn when its height spans it.
constexpr float kChestMetres = 1.2f;

}  // namespace

void Minimap::Describe(TypeInfo<Minimap>& t) {
    t.Field("player", &Minimap::player)
        .Field("radiusMetres", &Minimap::radiusMetres)
        .Field("rotateWithPlayer", &Minimap::rotateWithPlayer)
        .Field("iconPixels", &Minimap::iconPixels)
        .Field("sizePixels", &Minimap::sizePixels)
        .Field("walls", &Minimap::walls)
        .Field("wallColor", &Minimap::wallColor)
        .Field("showPlayer", &Minimap::showPlayer)
        .Field("playerColor", &Minimap::playerColor)
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .Op("Refresh", &Minimap::Refresh);
}

Minimap::Minimap() = default;
Minimap::~Minimap() = default;

// Uses the laid-out rectangle when there is one, so the rim follows the layout: 200 by 120 gives a
// radius of 60.
float Minimap::radiusPixels() const {
    Vector2 size =
        GetComponent<RectTransform>() ? RectTransform::LayoutOf(gameObject()).localRect.size() : sizePixels;
    return std::max(0.0f, std::min(size.x, size.y) * 0.5f);
}

// An explicit `player` wins. Otherwise the tagged object is remembered, and searched for again
// only when it is gone or inactive, which spares a search on each call.
Transform* Minimap::Player() {
    if (Transform* p = player.Get()) return p;
    if (!taggedPlayer_ || !taggedPlayer_->gameObject().activeInHierarchy()) {
        SceneObject* tagged = gameObject().runtime().FindWithTag("Player");
        taggedPlayer_ = tagged ? &tagged->transform() : nullptr;
    }
    return taggedPlayer_.Get();
}

void Minimap::Refresh() {
    items_.clear();
    Transform* self = Player();
    auto* markers = gameObject().runtime().Find<MinimapMarkerSet>();
    // The list is already cleared, so these cases leave an empty map. The radius test also guards
    // the division below.
    if (!self || !markers || radiusMetres <= 0) return;

    // The map's axes in the world, on the ground plane: up is the heading or north.
    Vector3 ahead(0, 0, 1);
    if (rotateWithPlayer) {
        Vector3 f = self->forward();
        // Someone looking straight up or down has no heading on the ground, and normalizing a
        // near-zero vector would give unusable axes; north stands in.
        if (std::hypot(f.x, f.z) > 1e-5f) ahead = glm::normalize(Vector3(f.x, 0, f.z));
    }
    // The heading turned a quarter clockwise as seen from above: north (0, 0, 1) gives east (1, 0,
    // 0), the map's right.
    const Vector3 side(ahead.z, 0, -ahead.x);
    const Vector3 centre = self->position();
    const float rim = radiusPixels();
    const float pixelsPerMetre = rim / radiusMetres;

    for (MinimapMarker* marker : markers->Markers()) {
        if (!marker->isShown()) continue;
        Vector3 offset = marker->transform().position() - centre;
        // This distance counts height, unlike the map position: a marker 3 m east and 4 m up is 5
        // m away.
        if (marker->showWithinMetres > 0 && glm::length(offset) > marker->showWithinMetres) continue;
        MinimapItem item;
        item.marker = marker;
        // The dot products drop the height and turn the offset into the map's axes. With a rim of
        // 100 pixels and a radius of 30 m, a marker 15 m ahead lands 50 pixels up.
        item.position = Vector2(glm::dot(offset, side), glm::dot(offset, ahead)) * pixelsPerMetre;
        item.color = marker->itemColor();
        item.shape = marker->itemShape();
        // Scaling keeps the direction: (300, 400) is 500 long, so with a rim of 100 it becomes
        // (60, 80).
        if (float length = glm::length(item.position); length > rim) {
            item.position *= rim / length;
            item.atEdge = true;
        }
        items_.push_back(std::move(item));
    }
}

void Minimap::LateUpdate() {
    // The sprites are made on the first update and shared by the images from then on.
    if (!dotSprite_) {
        dotSprite_ = MakeShapeSprite(MarkerShape::Dot);
        ringSprite_ = MakeShapeSprite(MarkerShape::Ring);
        arrowSprite_ = MakeArrowSprite();
        wallSprite_ = MakeSolidSprite();
    }
    Refresh();
    Transform* self = Player();
    if (self && radiusMetres > 0) {
        Vector3 ahead(0, 0, 1);
        if (rotateWithPlayer) {
            Vector3 f = self->forward();
            if (std::hypot(f.x, f.z) > 1e-5f) ahead = glm::normalize(Vector3(f.x, 0, f.z));
        }
        ShowWalls(*self, ahead, radiusPixels() / radiusMetres);
    }
    ShowIcons();
    if (self) ShowPlayer(*self);
}

// The images are objects of their own, so they are switched off one by one here; they stay in
// their lists for reuse.
void Minimap::OnDisable() {
    items_.clear();
    HideIconsFrom(0);
    for (auto& icon : wallIcons_)
        if (icon) icon->SetActive(false);
    if (playerIcon_) playerIcon_->SetActive(false);
}

// Anchors and pivot at the centre make an image's anchoredPosition its offset from the middle of
// the map, the same measure as the item positions.
SceneObject& Minimap::MakeIcon(const char* name) {
    SceneObject& icon = gameObject().runtime().CreateObject(name, &gameObject());
    auto* rect = icon.AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = Vector2(0.5f);
    icon.AddComponent<UIImage>()->raycastTarget = false;
    return icon;
}

// Works in two passes: first it picks the solid boxes at chest height, then it lays one image per
// box that falls within the rim.
void Minimap::ShowWalls(const Transform& self, const Vector3& ahead, float pixelsPerMetre) {
    std::vector<BoxCollider*> boxes;
    if (Transform* root = walls.Get()) {
        const float chest = self.position().y + kChestMetres;
        std::vector<BoxCollider*> all;
        root->gameObject().GetComponentsInChildren<BoxCollider>(all);
        for (BoxCollider* box : all) {
            if (box->isTrigger() || !box->isActiveAndEnabled()) continue;
            const Transform& t = box->transform();
            const Vector3 middle = t.TransformPoint(box->center());
            const float halfHeight = std::abs(box->size().y * t.lossyScale().y) * 0.5f;
            // With the player at height 0 the chest is at 1.2: a wall from 0 to 3 is kept, while a
            // table reaching 0.8 is left out.
            if (chest < middle.y - halfHeight || chest > middle.y + halfHeight) continue;
            boxes.push_back(box);
        }
    }
    const Vector3 side(ahead.z, 0, -ahead.x);
    // The heading as a clockwise angle from north, to match the world's yaw: facing east gives 90,
    // so a box turned by 90 then lies straight on the map.
    const float mapYaw = glm::degrees(std::atan2(ahead.x, ahead.z));
    const float rim = radiusPixels();
    std::size_t shown = 0;
    for (BoxCollider* box : boxes) {
        const Transform& t = box->transform();
        const Vector3 offset = t.TransformPoint(box->center()) - self.position();
        const Vector2 position = Vector2(glm::dot(offset, side), glm::dot(offset, ahead)) * pixelsPerMetre;
        // Judged by the box's centre; a wall past the rim is dropped, not pinned to it as a marker
        // is.
        if (glm::length(position) > rim) continue;
        if (shown == wallIcons_.size()) wallIcons_.emplace_back();
        // An empty slot is either new or one whose object went away.
        if (!wallIcons_[shown]) wallIcons_[shown] = &MakeIcon("Minimap Wall");
        SceneObject& icon = *wallIcons_[shown++];
        auto* rect = icon.GetComponent<RectTransform>();
        auto* image = icon.GetComponent<UIImage>();
        if (!rect || !image) continue;
        const Vector3 scale = glm::abs(t.lossyScale());
        rect->anchoredPosition = position;
        // The lower limit keeps thin walls visible: 0.1 m at 3.3 pixels per metre would be a third
        // of a pixel.
        rect->sizeDelta = glm::max(Vector2(box->size().x * scale.x, box->size().z * scale.z) * pixelsPerMetre,
                                   Vector2(1.5f));
        // A box turned about the vertical turns the same way on a north-up map; the map's own
        // turn takes it back.
        icon.transform().SetLocalEulerAngles({0, 0, mapYaw - t.eulerAngles().y});
        image->sprite = wallSprite_;
        image->color = wallColor;
        // Walls lie under every marker.
        icon.transform().SetSiblingIndex(static_cast<int>(shown - 1));
        icon.SetActive(true);
    }
    // Images left from a frame with more walls go off, which also keeps the count in ShowIcons
    // right.
    for (std::size_t i = shown; i < wallIcons_.size(); ++i)
        if (wallIcons_[i]) wallIcons_[i]->SetActive(false);
}

// The arrow stays at the centre, since positions are measured from the player; only its turn
// changes, and only on a north-up map.
void Minimap::ShowPlayer(const Transform& self) {
    if (!showPlayer) {
        if (playerIcon_) playerIcon_->SetActive(false);
        return;
    }
    if (!playerIcon_) playerIcon_ = &MakeIcon("Minimap Player");
    SceneObject& icon = *playerIcon_;
    auto* rect = icon.GetComponent<RectTransform>();
    auto* image = icon.GetComponent<UIImage>();
    if (!rect || !image) return;
    rect->anchoredPosition = Vector2(0);
    rect->sizeDelta = Vector2(iconPixels * 1.4f);
    // The user interface turns counter-clockwise for a positive angle, the player clockwise.
    icon.transform().SetLocalEulerAngles({0, 0, rotateWithPlayer ? 0.0f : -self.eulerAngles().y});
    image->sprite = arrowSprite_;
    image->color = playerColor;
    icon.transform().SetAsLastSibling();
    icon.SetActive(true);
}

void Minimap::ShowIcons() {
    if (!dotSprite_) {
        dotSprite_ = MakeShapeSprite(MarkerShape::Dot);
        ringSprite_ = MakeShapeSprite(MarkerShape::Ring);
    }
    // With 5 walls showing at sibling indices 0 to 4, the first marker goes to 5 and so lies above
    // them.
    const int firstMarker = static_cast<int>(
        std::count_if(wallIcons_.begin(), wallIcons_.end(), [](auto& w) { return w && w->activeSelf(); }));
    // Icons are reused frame to frame, item i on icon i; one whose object went away is made anew.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i == icons_.size()) icons_.emplace_back();
        if (!icons_[i]) {
            SceneObject& icon = gameObject().runtime().CreateObject("Minimap Icon", &gameObject());
            icon.AddComponent<RectTransform>();
            icon.AddComponent<UIImage>()->raycastTarget = false;
            icons_[i] = &icon;
        }
        SceneObject& icon = *icons_[i];
        const MinimapItem& item = items_[i];
        auto* rect = icon.GetComponent<RectTransform>();
        auto* image = icon.GetComponent<UIImage>();
        if (!rect || !image) continue;
        rect->anchorMin = rect->anchorMax = rect->pivot = Vector2(0.5f);
        rect->anchoredPosition = item.position;
        rect->sizeDelta = Vector2(iconPixels);
        image->sprite = item.shape == MarkerShape::Ring ? ringSprite_ : dotSprite_;
        image->color = item.color;
        icon.transform().SetSiblingIndex(firstMarker + static_cast<int>(i));
        icon.SetActive(true);
    }
    // Icons beyond this frame's items go off; with no items, that is the whole list.
    HideIconsFrom(items_.size());
}

void Minimap::HideIconsFrom(std::size_t first) {
    for (std::size_t i = first; i < icons_.size(); ++i)
        if (icons_[i]) icons_[i]->SetActive(false);
}

}  // namespace hh
