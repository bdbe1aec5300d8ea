#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hh {

// What the last frame cost the renderer.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int lights = 0;              // enabled lights in the world
    int uiItems = 0;             // user-interface graphics drawn
    double cpuMilliseconds = 0;  // time spent issuing the frame (the GPU may still be working)
};

// A frame's pixels: RGBA, 8 bits a channel, rows from the bottom (like Texture2D).
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The OpenGL 3.3 forward renderer. Each frame it draws the current runtime's render data model
// (docs/ui-render.md) into a frame of its own: for every enabled camera in ascending depth its
// clear (sky, colour, depth or nothing), the opaque meshes and the terrain near to far, the sky
// behind them, then particles and transparent meshes far to near, all lit by up to eight lights a
// draw with ambient light and fog; then, over the whole screen, the overlays and canvases in
// sorting order, and the debug lines last. `Render` draws into a frame of the renderer's own,
// which stays until the next one, so a screenshot reads what was last drawn, and `Present`
// copies it to the window. `RenderToWindow` draws straight into the window's back buffer
// instead: on a software rasteriser the copy is a whole pass over the screen (about 3 ms a frame
// at 1280 x 720 on two of Mesa's threads), so a window's frames are best drawn in place.
//
// It needs a current GL 3.3 core context (the window platform's, or an offscreen one) for its whole
// life, including its destructor.
class GlRenderer {
public:
    // Builds the programs, buffers and the font in the current context; null, with the reason,
    // when the context cannot run them. A font that cannot be read is logged, and text is left out.
    static std::unique_ptr<GlRenderer> Create(std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws the current runtime into a frame of `width` × `height` pixels. Screen coordinates
    // (Screen::width × Screen::height, where the canvases are laid out) are stretched to it. Without
    // a runtime the frame is black.
    void Render(int width, int height);
    // The same frame drawn into the current context's window (framebuffer 0), which must be
    // `width` × `height` pixels. A window without a depth buffer gets `Render`'s frame instead,
    // which `Present` then copies.
    void RenderToWindow(int width, int height);
    // Puts the last frame into the current context's window of that size, for the window to show
    // at its next buffer swap: copied from the renderer's own frame, or nothing to do for a frame
    // drawn into the window.
    void Present(int windowWidth, int windowHeight);

    // Waits until the GPU has finished everything asked of it (for timing).
    void Finish();

    // The last frame; empty before the first. A frame drawn into the window can be read only until
    // the window's buffers are swapped; `Render` a frame of its own to read one after that.
    [[nodiscard]] FramePixels ReadFrame() const;
    // Writes the last frame as a PNG file, each pixel repeated `superSize` times along both axes.
    // False, with the reason, when nothing was drawn or the file cannot be written.
    bool SaveFrame(const std::string& path, int superSize, std::string& error) const;

    // Lines drawn in the top-left corner over everything (the debug overlay); empty: none.
    void SetDebugLines(std::vector<std::string> lines);

    [[nodiscard]] const RenderStats& stats() const;
    // The GL_RENDERER and GL_VERSION strings, for the log.
    [[nodiscard]] std::string description() const;

private:
    GlRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA pixels (rows from the bottom) as a PNG, each pixel repeated `superSize` times.
bool WritePng(const FramePixels& frame, const std::string& path, int superSize, std::string& error);

}  // namespace hh
