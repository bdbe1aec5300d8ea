// What lies over the world: screen overlays and canvases in sorting order, then the debug lines.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/Sprite.h"
#include "engine/render/gl/GlRendererImpl.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/render/gl/UiGeometry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIText.h"

namespace hh {

namespace {

// The size on a screen 720 pixels high. AddDebugLines scales it with the screen's height but not
// below this: at 1080 the scale is 1.5, so 22.5 rounds to 23 pixels.
constexpr float kDebugFontPixels = 15;
constexpr float kDebugTopClearance = 130;  // reference pixels of 720 kept clear at the top

// Positions are in screen pixels with y pointing up from the bottom edge. The colour travels in
// every vertex, so that items of different colours can share a batch.
gl::UiVertex Vertex(Vector2 p, Vector2 uv, Color c) {
    return {p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a};
}

// No first rectangle means no limit yet, so the second stands alone. Rectangles that don't meet
// give an empty one instead of a negative size: x from 0 to 10 against 20 to 30 gives lo 20 and hi
// 10, hi is raised to 20 and the width is 0, which CollectScreenLayers skips.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    Vector2 lo = glm::max(a->min(), b.min()), hi = glm::min(a->max(), b.max());
    return Rect::MinMax(lo, glm::max(lo, hi));
}

// Looks only at the off-diagonal terms, so scaling and mirroring pass as well: what matters to the
// callers is that the edges stay parallel to the screen's.
bool Unrotated(const UILayout& layout) {
    return std::abs(layout.canvasFromLocal[0][1]) < 1e-6f && std::abs(layout.canvasFromLocal[1][0]) < 1e-6f;
}

// Whether an unrotated quad's corners reach every edge of the screen.
bool CoversScreen(const std::vector<gl::UiVertex>& quad) {
    // Only the bounding box is compared with the screen. That proves coverage just for an
    // unrotated quad; a tilted one could reach all four edges and still leave the corners bare,
    // which is why AddImage asks Unrotated first.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const gl::UiVertex& v : quad) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    return !quad.empty() && x0 <= 0 && y0 <= 0 && x1 >= static_cast<float>(Screen::width()) &&
           y1 >= static_cast<float>(Screen::height());
}

}  // namespace

// Rebuilds the frame's interface geometry in painting order; nothing is drawn until FlushUi. The
// world's programs and clears read the tint that FoldTint gathers here, so this must run before
// DrawWorld in the same frame.
void GlRenderer::Impl::CollectScreenLayers() {
    uiVertices.clear();
    uiBatches.clear();
    // Keyed by object address and filled from the current layout, so entries from an earlier frame
    // can't be kept.
    clipOf.clear();
    // The map that changes nothing: c * 1 + 0.
    tintScale = Vector3(1);
    tintOffset = Vector3(0);
    const float screenWidth = static_cast<float>(Screen::width());
    const float screenHeight = static_cast<float>(Screen::height());

    std::vector<ScreenOverlay*> overlays = ScreenOverlay::All();
    std::vector<Canvas*> canvases;
    std::unordered_map<const Canvas*, std::vector<const UIDrawItem*>> itemsOf;
    std::vector<UIDrawItem> items;
    // Without an event system there are no canvases to draw, and just overlays and debug lines are
    // collected.
    if (EventSystem* events = Runtime::Current().Find<EventSystem>()) {
        canvases = events->canvases();
        items = events->DrawList();
        // These are pointers into items, so the list must be complete before this loop and must
        // not grow while they are in use. Appending keeps the draw list's order within each
        // canvas.
        for (const UIDrawItem& item : items) itemsOf[item.canvas].push_back(&item);
    }

    // Overlays and canvases merged by sorting order, an overlay under a canvas of the same order.
    std::size_t o = 0, c = 0;
    // A merge of two lists that must each already be in ascending order. Overlays 0 and 5 with
    // canvases 0 and 3 come out as overlay 0, canvas 0, canvas 3, overlay 5.
    while (o < overlays.size() || c < canvases.size()) {
        bool overlayNext = o < overlays.size() &&
                           (c >= canvases.size() || overlays[o]->sortingOrder <= canvases[c]->sortingOrder);
        if (overlayNext) {
            const ScreenOverlay& overlay = *overlays[o++];
            GLuint texture = overlay.texture ? textures.Get(overlay.texture, frameNumber) : 0;
            Color color = overlay.color;
            gl::UiVertex quad[] = {Vertex({0, 0}, {0, 0}, color),
                                   Vertex({0, screenHeight}, {0, 1}, color),
                                   Vertex({screenWidth, screenHeight}, {1, 1}, color),
                                   Vertex({0, 0}, {0, 0}, color),
                                   Vertex({screenWidth, screenHeight}, {1, 1}, color),
                                   Vertex({screenWidth, 0}, {1, 0}, color)};
            // FoldTint changes the tint when it succeeds, so it is asked last, and only for a
            // visible layer without a texture. When it refuses, the layer becomes ordinary
            // triangles.
            if (color.a > 0 && !(texture == 0 && FoldTint(color)))
                AddTriangles(quad, 6, texture, false, std::nullopt);
            continue;
        }
        const Canvas* canvas = canvases[c++];
        for (const UIDrawItem* item : itemsOf[canvas]) {
            if (item->color.a <= 0) continue;
            // An empty clip, from a collapsed scroll view or nested ones that don't overlap, hides
            // the item entirely, so no geometry is built for it.
            std::optional<Rect> clip = ClipFor(item->graphic->gameObject());
            if (clip && (clip->width <= 0 || clip->height <= 0)) continue;
            if (auto* image = dynamic_cast<const UIImage*>(item->graphic)) {
                AddImage(*item, *image, clip);
            } else if (auto* text = dynamic_cast<const UIText*>(item->graphic)) {
                AddText(*item, *text, clip);
            }
            ++stats.uiItems;
        }
    }
    // Added last, so that the lines lie over every overlay and canvas.
    AddDebugLines();
}

// Drawn over the world a layer turns each colour c into c (1 - a) + colour a; a run of them makes
// one such map, which the world's programs apply as they write.
bool GlRenderer::Impl::FoldTint(Color color) {
    // The tint reaches the world alone. Once triangles are queued, a later layer has to darken or
    // colour those too, so it must be blended over them as geometry.
    if (!uiVertices.empty()) return false;
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    const Vector3 rgb = glm::clamp(Vector3(color.r, color.g, color.b), Vector3(0), Vector3(1));
    tintScale *= 1 - a;
    // Scale and offset both shrink by 1 - a before the new colour is added, so the order of layers
    // counts. Black at 0.5 gives scale 0.5 and offset 0; white at 0.5 over it gives scale 0.25 and
    // offset 0.5, the same as blending one after the other.
    tintOffset = tintOffset * (1 - a) + rgb * a;
    return true;
}

// The scroll views above an object clip it to their rectangles (in screen pixels). The canvas's
// object ends the walk: a canvas covers the screen whatever lies above it.
std::optional<Rect> GlRenderer::Impl::ClipFor(const SceneObject& object) {
    if (object.GetComponent<Canvas>()) return std::nullopt;
    Transform* parentTransform = object.transform().parent();
    if (!parentTransform) return std::nullopt;
    const SceneObject& parent = parentTransform->gameObject();
    // Remembered per parent, so siblings share one walk up the hierarchy. An entry may hold "no
    // clip", which is an answer too and ends the search.
    if (auto it = clipOf.find(&parent); it != clipOf.end()) return it->second;
    // The ancestors' clip comes first and this parent's view then narrows it, so nested scroll
    // views show only where they overlap. The object's own scroll view doesn't clip the object
    // itself.
    std::optional<Rect> clip = ClipFor(parent);
    auto* view = parent.GetComponent<UIScrollView>();
    if (view && view->enabled() && !parent.GetComponent<Canvas>()) {
        Canvas* canvas = RectTransform::CanvasOf(parent);
        float scale = canvas ? canvas->scaleFactor() : 1;
        Rect r = RectTransform::LayoutOf(parent).CanvasRect();
        // Canvas units become screen pixels: with a scale factor of 1.5, a view at x 100 and 200
        // wide clips from 150 to 450.
        clip = Intersect(clip, {r.x * scale, r.y * scale, r.width * scale, r.height * scale});
    }
    clipOf[&parent] = clip;
    return clip;
}

// Builds the image's triangles in screen pixels and either folds them into the world's tint or
// queues them. An image without a usable texture is drawn as a plain area of its colour.
void GlRenderer::Impl::AddImage(const UIDrawItem& item, const UIImage& image, std::optional<Rect> clip) {
    GLuint texture = 0;
    Rect uv{0, 0, 1, 1};
    if (image.sprite && image.sprite->texture) {
        const auto& t = image.sprite->texture;
        if (GLuint id = textures.Get(t, frameNumber)) {
            texture = id;
            const Rect& r = image.sprite->rect;
            float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
            // The sprite's rectangle is in texels and becomes a fraction of the texture: 64 by 64
            // at (128, 0) in a 256 by 256 texture gives x 0.5, y 0, width and height 0.25. An
            // empty rectangle stands for the whole texture.
            uv = r.width > 0 && r.height > 0 ? Rect{r.x / w, r.y / h, r.width / w, r.height / h}
                                             : Rect{0, 0, 1, 1};
        }
    }
    const float scale = item.canvas->scaleFactor();
    std::vector<gl::UiCorner> corners =
        gl::ImageTriangles(item.layout.localRect, uv, image.fillMethod, image.fillAmount());
    std::vector<gl::UiVertex> vertices;
    vertices.reserve(corners.size());
    for (const gl::UiCorner& corner : corners)
        vertices.push_back(Vertex(item.layout.ToCanvas(corner.position) * scale, corner.uv, item.color));
    // The tint changes every pixel of the world, so an image may be folded only if it would have
    // done the same: one flat colour, no clip, no partial fill, and edges that enclose the screen.
    // FoldTint stays last because it changes state when it succeeds.
    if (!texture && !clip && image.fillMethod == FillMethod::None && Unrotated(item.layout) &&
        CoversScreen(vertices) && FoldTint(item.color))
        return;
    AddTriangles(vertices.data(), vertices.size(), texture, false, clip);
}

// Text is laid out and rasterised at the pixel size it shows at on the screen (its font size times
// the canvas's and its own scale), so that it stays sharp at every window size.
void GlRenderer::Impl::AddText(const UIDrawItem& item, const UIText& text, std::optional<Rect> clip) {
    if (!font.loaded() || text.text.empty() || text.fontSize <= 0) return;
    const float canvasScale = item.canvas->scaleFactor();
    const float s = canvasScale * item.layout.Scale().y;  // screen pixels per local pixel
    // The glyph positions below are divided by s, so text scaled to nothing, or mirrored
    // vertically into a negative scale, stops here.
    if (s <= 1e-6f) return;
    const int pixels =
        std::clamp(static_cast<int>(std::lround(text.fontSize * s)), 1, gl::FontAtlas::kMaxPixelSize);
    const Rect rect = item.layout.localRect;
    const std::u32string codepoints = gl::DecodeUtf8(text.text);
    // The box is given in screen pixels to match the pixel-sized metrics, and the pens come back
    // in pixels too.
    gl::TextBlock block =
        gl::LayoutText(codepoints, font.Metrics(pixels), rect.width * s, rect.height * s, text.alignment);

    const bool snap = Unrotated(item.layout);
    std::vector<gl::UiVertex> vertices;
    vertices.reserve(block.glyphs.size() * 6);
    for (const gl::PlacedGlyph& g : block.glyphs) {
        // Asking for a glyph can add it to the atlas. The GL texture therefore catches up in
        // FlushUi, after all texts have been collected.
        gl::GlyphImage image = font.Glyph(g.codepoint, pixels);
        if (image.size.x <= 0 || image.size.y <= 0) continue;
        // Pixels go back to local units here, because ToCanvas and the canvas scale multiply them
        // up again. With s = 3, an offset of 12 pixels is 4 local units and ends as 12 pixels on
        // the screen.
        Vector2 lo = rect.min() + (g.pen + image.offset) / s;
        Vector2 hi = lo + image.size / s;
        Vector2 p[4] = {
            item.layout.ToCanvas(lo) * canvasScale, item.layout.ToCanvas({lo.x, hi.y}) * canvasScale,
            item.layout.ToCanvas(hi) * canvasScale, item.layout.ToCanvas({hi.x, lo.y}) * canvasScale};
        // On whole pixels a glyph shows as the rasteriser drew it rather than blurred across two.
        if (snap) {
            // All four corners move by the same amount, so the glyph keeps its size: a first
            // corner at x 10.3 shifts the whole quad by -0.3. Rotated text is left alone, as its
            // edges don't follow the pixel grid.
            Vector2 shift = glm::round(p[0]) - p[0];
            for (Vector2& corner : p) corner += shift;
        }
        const Vector2 tl = image.uvTopLeft, br = image.uvBottomRight;
        // The corners run lower left, upper left, upper right, lower right. The image's top-left
        // texture coordinate belongs to the upper left corner, hence the mixed pairs for the first
        // and third.
        gl::UiVertex a = Vertex(p[0], {tl.x, br.y}, item.color), b = Vertex(p[1], tl, item.color);
        gl::UiVertex c = Vertex(p[2], {br.x, tl.y}, item.color), d = Vertex(p[3], br, item.color);
        vertices.insert(vertices.end(), {a, b, c, a, c, d});
    }
    AddTriangles(vertices.data(), vertices.size(), fontTexture, true, clip);
}

// Appends triangles and extends the last batch if nothing about its state differs. Only the last
// batch is considered: joining an earlier one would paint these triangles beneath what was queued
// in between.
void GlRenderer::Impl::AddTriangles(const gl::UiVertex* first, std::size_t count, GLuint texture,
                                    bool coverage, std::optional<Rect> clip) {
    if (count == 0) return;
    gl::UiKind kind = !texture ? gl::UiKind::Plain : coverage ? gl::UiKind::Coverage : gl::UiKind::Picture;
    // The clip is part of the comparison because FlushUi sets one scissor rectangle per batch.
    bool joins = !uiBatches.empty() && uiBatches.back().texture == texture && uiBatches.back().kind == kind &&
                 uiBatches.back().clip == clip;
    // The start must be read before the vertices go in. A panel of 6 vertices followed by 60 of
    // text gives batches starting at 0 and 6, with counts 6 and 60.
    if (!joins) uiBatches.push_back({texture, kind, clip, static_cast<GLint>(uiVertices.size()), 0});
    uiVertices.insert(uiVertices.end(), first, first + count);
    uiBatches.back().count += static_cast<GLsizei>(count);
}

void GlRenderer::Impl::AddDebugLines() {
    if (debugLines.empty() || !font.loaded()) return;
    const float screenHeight = static_cast<float>(Screen::height());
    // Windows lower than 720 pixels keep the full size so that the lines stay readable; at 1440
    // everything doubles.
    const float scale = std::max(1.0f, screenHeight / 720.0f);
    const int pixels = static_cast<int>(std::lround(kDebugFontPixels * scale));
    const gl::FontMetrics& metrics = font.Metrics(pixels);
    const float margin = 6 * scale;

    // Measure first, for the panel behind the lines.
    std::vector<gl::TextBlock> blocks;
    float widest = 0;
    for (const std::string& line : debugLines) {
        // A box of no size, aligned to its upper left, puts the pens relative to the line's own
        // top-left corner.
        blocks.push_back(gl::LayoutText(gl::DecodeUtf8(line), metrics, 0, 0, TextAnchor::UpperLeft));
        for (const auto& g : blocks.back().glyphs)
            widest = std::max(widest, g.pen.x + metrics.Advance(g.codepoint));
    }
    const float lineHeight = metrics.lineHeight();
    const float panelHeight = lineHeight * debugLines.size() + 2 * margin;
    // Below the game's corner buttons (pause and hint sit in the top-left 120 reference pixels),
    // so that the overlay never covers what the player must reach.
    const float top = screenHeight - kDebugTopClearance * scale;
    const Color panel{0, 0, 0, 0.6f}, ink{0.9f, 1, 0.6f, 1};
    gl::UiVertex back[] = {Vertex({0, top - panelHeight}, {0, 0}, panel),
                           Vertex({0, top}, {0, 0}, panel),
                           Vertex({widest + 2 * margin, top}, {0, 0}, panel),
                           Vertex({0, top - panelHeight}, {0, 0}, panel),
                           Vertex({widest + 2 * margin, top}, {0, 0}, panel),
                           Vertex({widest + 2 * margin, top - panelHeight}, {0, 0}, panel)};
    // Queued before the text, because batches paint in the order they are added.
    AddTriangles(back, 6, 0, false, std::nullopt);

    std::vector<gl::UiVertex> vertices;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        // The block's pens are relative to a zero-height box's top; each line sits one line lower.
        Vector2 origin(margin, std::round(top - margin - k * lineHeight));
        for (const gl::PlacedGlyph& g : blocks[k].glyphs) {
            gl::GlyphImage image = font.Glyph(g.codepoint, pixels);
            if (image.size.x <= 0) continue;
            // These positions are already screen pixels, so rounding the corner is enough to align
            // the glyph; no canvas scale is involved.
            Vector2 lo = glm::round(origin + g.pen + image.offset), hi = lo + image.size;
            const Vector2 tl = image.uvTopLeft, br = image.uvBottomRight;
            gl::UiVertex a = Vertex(lo, {tl.x, br.y}, ink), b = Vertex({lo.x, hi.y}, tl, ink);
            gl::UiVertex c = Vertex(hi, {br.x, tl.y}, ink), d = Vertex({hi.x, lo.y}, br, ink);
            vertices.insert(vertices.end(), {a, b, c, a, c, d});
        }
    }
    AddTriangles(vertices.data(), vertices.size(), fontTexture, true, std::nullopt);
}

// The atlas grows a glyph at a time as texts appear (a typewriter adds a few a second): only the
// rows that changed go up again.
void GlRenderer::Impl::SyncFontTexture() {
    if (fontTextureVersion == font.version()) return;
    constexpr int size = gl::FontAtlas::kAtlasSize;
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // The atlas has one byte per texel and its rows follow each other without padding, which an
    // alignment of 1 describes for any row length.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int first = 0, count = 0;
    font.TakeChangedRows(first, count);
    // Version 0 marks a texture that has no storage yet. glTexSubImage2D needs existing storage,
    // so the first upload sends the whole atlas.
    if (fontTextureVersion == 0) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, font.pixels().data());
    } else if (count > 0) {
        // Rows are sent at full width, so with one byte per texel the first changed row begins at
        // first * size.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, size, count, GL_RED, GL_UNSIGNED_BYTE,
                        font.pixels().data() + static_cast<std::size_t>(first) * size);
    }
    fontTextureVersion = font.version();
}

// Draws the batches of CollectScreenLayers in order, one draw call each. It must follow the
// world's passes, as it blends over what they left in the frame.
void GlRenderer::Impl::FlushUi() {
    if (uiVertices.empty()) return;
    const float screenWidth = static_cast<float>(Screen::width());
    const float screenHeight = static_cast<float>(Screen::height());
    // Texts collected this frame may have added glyphs, which must be in the texture before a
    // batch samples it.
    SyncFontTexture();
    // Painting order alone decides what covers what here. Culling goes off too, since a mirrored
    // layout turns its triangles around.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque frame stays opaque: 0.5 over 1 gives 0.5 + 1
    // * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to each program, so all are set up front and the batch loop only has to
    // switch programs.
    for (gl::UiProgram& p : ui) {
        glUseProgram(p.program.id());
        glUniform2f(p.screenSize, screenWidth, screenHeight);
        glUniform1i(p.texture, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(gl::UiVertex)),
                 uiVertices.data(), GL_STREAM_DRAW);

    // Clip rectangles are in screen pixels; the frame may be another size.
    const float fx = width / screenWidth, fy = height / screenHeight;
    for (const gl::UiBatch& batch : uiBatches) {
        // The batch's kind is the index, so the programs in ui must stand in the order of
        // gl::UiKind.
        glUseProgram(ui[static_cast<int>(batch.kind)].program.id());
        if (batch.texture) glBindTexture(GL_TEXTURE_2D, batch.texture);
        if (batch.clip) {
            glEnable(GL_SCISSOR_TEST);
            // Rounded outwards, so that partly covered pixels at the edge still show: edges at
            // 10.4 and 20.2 become 10 and 21.
            auto x0 = static_cast<GLint>(std::floor(batch.clip->x * fx));
            auto y0 = static_cast<GLint>(std::floor(batch.clip->y * fy));
            auto x1 = static_cast<GLint>(std::ceil((batch.clip->x + batch.clip->width) * fx));
            auto y1 = static_cast<GLint>(std::ceil((batch.clip->y + batch.clip->height) * fy));
            glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++stats.drawCalls;
        stats.triangles += batch.count / 3;
    }
    // The scissor also limits glClear, and DrawWorld's own clear doesn't turn it off.
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace hh
