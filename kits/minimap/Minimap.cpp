#include "kits/minimap/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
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
    const float inner = shape == MarkerShape::Ring ? outer - kRingWidthPixels : -1.0f;
    for (int y = 0; y < kSpritePixels; ++y) {
        for (int x = 0; x < kSpritePixels; ++x) {
            float d = std::hypot(x + 0.5f - kSpritePixels * 0.5f, y + 0.5f - kSpritePixels * 0.5f);
            float coverage =
                std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
            texture->SetPixel(x, y, {1, 1, 1, coverage});
        }
    }
    texture->Apply();
    return Sprite::Create(std::move(texture));
}

}  // namespace

void Minimap::Describe(TypeInfo<Minimap>& t) {
    t.Field("player", &Minimap::player)
        .Field("radiusMetres", &Minimap::radiusMetres)
        .Field("rotateWithPlayer", &Minimap::rotateWithPlayer)
        .Field("iconPixels", &Minimap::iconPixels)
        .Field("sizePixels", &Minimap::sizePixels)
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .Op("Refresh", &Minimap::Refresh);
}

Minimap::Minimap() = default;
Minimap::~Minimap() = default;

float Minimap::radiusPixels() const {
    Vector2 size =
        GetComponent<RectTransform>() ? RectTransform::LayoutOf(gameObject()).localRect.size() : sizePixels;
    return std::max(0.0f, std::min(size.x, size.y) * 0.5f);
}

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
    if (!self || !markers || radiusMetres <= 0) return;

    // The map's axes in the world, on the ground plane: up is the heading or north.
    Vector3 ahead(0, 0, 1);
    if (rotateWithPlayer) {
        Vector3 f = self->forward();
        if (std::hypot(f.x, f.z) > 1e-5f) ahead = glm::normalize(Vector3(f.x, 0, f.z));
    }
    const Vector3 side(ahead.z, 0, -ahead.x);
    const Vector3 centre = self->position();
    const float rim = radiusPixels();
    const float pixelsPerMetre = rim / radiusMetres;

    for (MinimapMarker* marker : markers->Markers()) {
        if (!marker->isShown()) continue;
        Vector3 offset = marker->transform().position() - centre;
        MinimapItem item;
        item.marker = marker;
        item.position = Vector2(glm::dot(offset, side), glm::dot(offset, ahead)) * pixelsPerMetre;
        item.color = marker->itemColor();
        item.shape = marker->itemShape();
        if (float length = glm::length(item.position); length > rim) {
            item.position *= rim / length;
            item.atEdge = true;
        }
        items_.push_back(std::move(item));
    }
}

void Minimap::LateUpdate() {
    Refresh();
    ShowIcons();
}

void Minimap::OnDisable() {
    items_.clear();
    HideIconsFrom(0);
}

void Minimap::ShowIcons() {
    if (!dotSprite_) {
        dotSprite_ = MakeShapeSprite(MarkerShape::Dot);
        ringSprite_ = MakeShapeSprite(MarkerShape::Ring);
    }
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
        icon.SetActive(true);
    }
    HideIconsFrom(items_.size());
}

void Minimap::HideIconsFrom(std::size_t first) {
    for (std::size_t i = first; i < icons_.size(); ++i)
        if (icons_[i]) icons_[i]->SetActive(false);
}

}  // namespace hh
