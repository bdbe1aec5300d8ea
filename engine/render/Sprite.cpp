/*
 * Builds sprites from a texture, a rectangle and a pivot, given in code or read from JSON.
 * FromJson only parses and checks; it hands its values to Create, so a missing "rect" gets the
 * same whole-texture treatment on both paths.
 */
#include "engine/render/Sprite.h"

namespace hh {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot) {
    auto sprite = std::make_shared<Sprite>();
    // Both sides must be zero or less for the whole texture to be used: a 0 x 50 rectangle is kept
    // as given.
    if (texture && rect.width <= 0 && rect.height <= 0)
        rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // Moved only after the size was read above, since the move empties the parameter.
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromJson(const Json& json, std::string& error) {
    if (!json.is_object()) {
        error = "a sprite file is an object {\"texture\": ..., \"rect\": ..., \"pivot\": ...}";
        return nullptr;
    }
    auto& ctx = DefaultValueContext();
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    for (auto it = json.begin(); it != json.end(); ++it) {
        try {
            if (it.key() == "texture") {
                FieldCodec<std::shared_ptr<Texture2D>>::Read(texture, it.value(), ctx);
            } else if (it.key() == "rect") {
                // The file's [x, y, w, h] is read as four plain numbers, so z is the width and w
                // the height.
                glm::vec4 r;
                FieldCodec<glm::vec4>::Read(r, it.value(), ctx);
                rect = {r.x, r.y, r.z, r.w};
            } else if (it.key() == "pivot") {
                FieldCodec<glm::vec2>::Read(pivot, it.value(), ctx);
            } else {
                error = "unknown key \"" + it.key() + "\"";
                return nullptr;
            }
        } catch (const ValueError& e) {
            error = it.key() + ": " + e.what();
            return nullptr;
        }
    }
    // Tested after the loop, so it catches an absent key as well as a null result.
    if (!texture) {
        error = "a sprite needs a \"texture\"";
        return nullptr;
    }
    return Create(std::move(texture), rect, pivot);
}

}  // namespace hh
