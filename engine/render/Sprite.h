#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Types.h"
#include "engine/core/Value.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace hh {

// A picture for user-interface images: a rectangle of a texture. From a PNG in content/ (the
// whole image) or from a JSON file {"texture": "textures/atlas.png", "rect": [x, y, w, h],
// "pivot": [0.5, 0.5]} whose rectangle is in texture pixels from the bottom-left corner.
class Sprite : public Asset {
public:
    std::shared_ptr<Texture2D> texture;
    Rect rect;                  // texture pixels
    Vector2 pivot{0.5f, 0.5f};  // normalised within the rectangle

    // A sprite of the whole texture when `rect` is empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f});
    // A sprite description as a JSON file reads; null with `error` when it is bad.
    static std::shared_ptr<Sprite> FromJson(const Json& json, std::string& error);
};

}  // namespace hh
