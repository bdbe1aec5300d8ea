/*
 * Sets up the GL objects the drawing passes share, picks the framebuffer each frame goes into, and
 * gets finished frames out again, to the window or to a PNG. Create runs Impl::Init once; Render
 * and RenderToWindow then lead to DrawFrame, which records the target and size that Present and
 * ReadFrame rely on afterwards. Within a frame the interface is collected first, the world drawn
 * second and the interface flushed last. The world may go through a smaller texture that is
 * stretched back onto the target.
 */
#include "engine/render/gl/GlRenderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenshotPath.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlRendererImpl.h"

namespace hh {

namespace {

// Where Debian's fonts-dejavu-core puts the font the interface is drawn in.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::shared_ptr<Material> MakeMaterial(const char* name, Color color, float glossiness) {
    auto m = std::make_shared<Material>(Shader::Default());
    m->name = name;
    m->color = color;
    m->SetFloat("_Glossiness", glossiness);
    return m;
}

// A sampler object overrides the filtering and wrapping stored in a texture while both are bound
// to the same unit, so one texture can be drawn repeating or clamped without being changed. The
// minifying filter reads mipmaps, so a texture used with it needs every level up to its maximum.
GLuint MakeSampler(GLint wrap) {
    GLuint s = 0;
    glGenSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    return s;
}

}  // namespace

// GL ignores the name 0 in these calls, so an Impl whose Init stopped halfway goes the same way as
// a complete one. The mesh and texture caches are members, and free their copies after this body
// has run.
GlRenderer::Impl::~Impl() {
    GLuint buffers[] = {particleCornerBuffer, particleInstanceBuffer, uiBuffer};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {emptyVao, particleVao, uiVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &fontTexture);
    GLuint samplers[] = {repeatSampler, clampSampler};
    glDeleteSamplers(2, samplers);
    GLuint frames[] = {frameBuffer, worldFrameBuffer};
    glDeleteFramebuffers(2, frames);
    GLuint renderBuffers[] = {colorBuffer, depthBuffer, worldDepthBuffer};
    glDeleteRenderbuffers(3, renderBuffers);
    glDeleteTextures(1, &worldColorTexture);
}

// Stops at the first failure with the reason in `error`; what was made until then is left to the
// destructor.
bool GlRenderer::Impl::Init(std::string& error) {
    // epoxy gives the version as ten times the major number plus the minor: 3.1 comes as 31, fails
    // the test and is put back together as "3.1" for the message.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    // The commonest surface programs now, so that a context that cannot run them fails here; the
    // other variants when a frame first needs them.
    for (const gl::SurfaceVariant& variant :
         {gl::SurfaceVariant{}, gl::SurfaceVariant{true, false, false, "D"}}) {
        auto& program = surfaces[variant];
        program = std::make_unique<gl::SurfaceProgram>();
        if (!program->Build(variant, error)) return false;
    }
    if (!particles.Build(error) || !sky.Build(error) || !stretch.Build(error)) return false;
    // The kind is also the index into `ui`, so each program has to sit at its own enum value.
    for (gl::UiKind kind : {gl::UiKind::Plain, gl::UiKind::Picture, gl::UiKind::Coverage})
        if (!ui[static_cast<int>(kind)].Build(kind, error)) return false;

    // A core profile refuses to draw without a vertex array bound. This one has no attributes, for
    // draws that feed no vertex data, such as the stretch in DrawWorldScaled.
    glGenVertexArrays(1, &emptyVao);

    // Particles: one corner buffer shared by every quad, and one instance per particle.
    static constexpr float kCorners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                                         -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &particleCornerBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // This call records the buffer bound to GL_ARRAY_BUFFER at the moment, so attribute 0 stays
    // with the corners although the instance buffer is bound next.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &particleInstanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstanceBuffer);
    glEnableVertexAttribArray(1);
    // An instance is eight floats, 32 bytes: attribute 1 takes the first four, attribute 2 the
    // four from byte 16.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    // A divisor of 1 moves the attribute on once per instance instead of once per vertex, so all
    // six corners of a quad see the same particle.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glEnableVertexAttribArray(0);
    // The offsets follow UiVertex field by field: position at byte 0, texture coordinates at 8,
    // colour at 16. A change to the order or number of its fields has to be made here too.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(gl::UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(gl::UiVertex),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(gl::UiVertex),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // With the maximum level at 0 the texture is complete without mipmaps; otherwise the samplers'
    // mipmap filter would find it incomplete and read black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    repeatSampler = MakeSampler(GL_REPEAT);
    clampSampler = MakeSampler(GL_CLAMP_TO_EDGE);

    std::string fontError;
    if (!font.Load(kFontPath, fontError)) Log("Renderer: " + fontError + "; texts are not drawn");

    defaultMaterial = MakeMaterial("Default-Material", {0.8f, 0.8f, 0.8f, 1}, 0.2f);
    terrainMaterial = MakeMaterial("Default-Terrain", {0.33f, 0.38f, 0.24f, 1}, 0.05f);
    barkMaterial = MakeMaterial("Default-Bark", {0.3f, 0.22f, 0.15f, 1}, 0.05f);
    leavesMaterial = MakeMaterial("Default-Leaves", {0.16f, 0.3f, 0.14f, 1}, 0.05f);
    return true;
}

namespace {

// A colour and a depth buffer of that size behind a framebuffer, made on first use.
void AllocateTarget(GLuint& frame, GLuint& color, GLuint& depth, int w, int h) {
    // The three names are made together, so a framebuffer that exists means its renderbuffers do
    // too, and a later call only gives them new storage.
    if (!frame) {
        glGenFramebuffers(1, &frame);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

}  // namespace

// Any change of size, up or down, replaces the storage and loses the pixels of the last frame; at
// the same size the call costs nothing.
void GlRenderer::Impl::EnsureFrame(int w, int h) {
    if (frameBuffer && w == frameWidth && h == frameHeight) return;
    AllocateTarget(frameBuffer, colorBuffer, depthBuffer, w, h);
    frameWidth = w;
    frameHeight = h;
}

// The world frame's framebuffer is left bound after a reallocation but not after the early return,
// so the caller has to bind it itself.
void GlRenderer::Impl::EnsureWorldFrame(int w, int h) {
    if (worldFrameBuffer && w == worldWidth && h == worldHeight) return;
    // Colour in a texture that a program of our own stretches: on Mesa's software renderer a
    // stretching blit costs several times as much.
    if (!worldFrameBuffer) {
        glGenFramebuffers(1, &worldFrameBuffer);
        glGenTextures(1, &worldColorTexture);
        glGenRenderbuffers(1, &worldDepthBuffer);
    }
    glBindTexture(GL_TEXTURE_2D, worldColorTexture);
    // Null data reserves the storage without filling it; the contents are undefined until the
    // world is drawn there.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Linear filtering smooths the stretch, and clamping keeps the edge pixels from mixing with
    // the opposite border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, worldDepthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, worldFrameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, worldDepthBuffer);
    worldWidth = w;
    worldHeight = h;
}

void GlRenderer::Impl::DrawWorldScaled(float scale) {
    // Rounded to the nearest pixel and never below 1: 1280 x 720 at 0.75 becomes 960 x 540.
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    // The rounded sizes are compared, not the scale: 0.9999 at 1280 x 720 still rounds to the full
    // size and is spared the extra pass.
    if (w == width && h == height) {
        DrawWorld();
        return;
    }
    // The cameras keep the frame's shape (DrawCamera's aspect is the frame's), so the stretch
    // back to it distorts nothing.
    EnsureWorldFrame(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, worldFrameBuffer);
    glViewport(0, 0, w, h);
    DrawWorld();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    // The stretch has to replace every pixel of the target, whatever state the world pass left: a
    // scissor would cut it off, a depth test or culling could drop the triangle, and blending
    // would mix in the old contents.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(stretch.program.id());
    glUniform1i(stretch.world, 0);
    glActiveTexture(GL_TEXTURE0);
    // A sampler left on the unit would override the filtering and wrapping EnsureWorldFrame gave
    // the texture.
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, worldColorTexture);
    glBindVertexArray(emptyVao);
    // With no attributes enabled, the vertex shader has only the vertex number to tell the three
    // corners apart.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// ---------------------------------------------------------------------------------------------

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type; a unique_ptr cannot delete an incomplete one.
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    // The constructor is private, which make_unique could not reach.
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!renderer->impl_->Init(error)) return nullptr;
    return renderer;
}

void GlRenderer::Render(int width, int height) {
    Impl& r = *impl_;
    // A framebuffer whose attachments have no width or height is incomplete, so a size of 0 is
    // raised to 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    r.EnsureFrame(width, height);
    r.DrawFrame(r.frameBuffer, width, height);
}

void GlRenderer::RenderToWindow(int width, int height) {
    Impl& r = *impl_;
    // Asked once, at the first window frame, and remembered for the renderer's life.
    if (r.windowHasDepth < 0) {
        GLint bits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Framebuffer 0 names its depth buffer GL_DEPTH, not GL_DEPTH_ATTACHMENT. Should the query
        // fail, `bits` stays 0 and the window counts as having none.
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &bits);
        r.windowHasDepth = bits >= 16 ? 1 : 0;
        if (!r.windowHasDepth)
            Log("Renderer: the window has no depth buffer; frames are drawn apart and copied");
    }
    if (!r.windowHasDepth) {
        Render(width, height);
        return;
    }
    r.DrawFrame(0, std::max(width, 1), std::max(height, 1));
}

void GlRenderer::Impl::DrawFrame(GLuint into, int w, int h) {
    auto started = std::chrono::steady_clock::now();
    stats = {};
    ++frameNumber;
    target = into;
    width = w;
    height = h;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    // Clears obey the scissor and the write masks, so settings left from an earlier frame would
    // keep parts of the old picture in place.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    if (Runtime::TryCurrent()) {
        const float scale = Screen::renderScale();
        // Has to come before the world, whose colours take in the tint that full-screen flat
        // layers are folded into. A black layer at half opacity, for instance, amounts to a scale
        // of 0.5 and an offset of 0.
        CollectScreenLayers();
        DrawWorldScaled(scale);
        FlushUi();
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindVertexArray(0);
    drawn = true;

    // Copies of what nobody draws any more go now and then, not every frame.
    if (frameNumber % 120 == 0) {
        // At 60 frames a second this comes round every two seconds, which bounds how long the copy
        // of a destroyed mesh or texture lingers.
        meshes.Sweep(frameNumber);
        textures.Sweep(frameNumber);
        roomSplits.Sweep(frameNumber);
        // Terrain meshes have no idle limit here and go only with their terrain data. The mesh
        // cache was swept just before, so a GPU copy of a mesh released here waits for the next
        // round.
        std::erase_if(terrainMeshes, [](const auto& entry) { return entry.second.source.expired(); });
    }
    stats.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void GlRenderer::Present(int windowWidth, int windowHeight) {
    Impl& r = *impl_;
    // A frame drawn into the window is there already.
    if (!r.drawn || r.target == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.frameBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit is cut by the scissor of the framebuffer it draws to.
    glDisable(GL_SCISSOR_TEST);
    // Equal sizes are copied pixel for pixel; a window resized since the frame was drawn gets it
    // stretched smoothly.
    bool same = windowWidth == r.width && windowHeight == r.height;
    glBlitFramebuffer(0, 0, r.width, r.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, r.frameBuffer);
}

void GlRenderer::Finish() {
    glFinish();
}

FramePixels GlRenderer::ReadFrame() const {
    const Impl& r = *impl_;
    FramePixels frame;
    if (!r.drawn) return frame;
    frame.width = r.width;
    frame.height = r.height;
    frame.rgba.resize(static_cast<std::size_t>(r.width) * r.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.target);
    // The window has a front and a back buffer, and the frame is in the back one until the swap.
    if (r.target == 0) glReadBuffer(GL_BACK);
    // Rows must follow each other without padding to fit the size reserved above: at an alignment
    // of 8, a row of 3 pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL's rows run from the bottom, as FramePixels' do.
    glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    // Translucent interface drawn over the world leaves alpha below 1; a screenshot is opaque.
    for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    return frame;
}

bool GlRenderer::SaveFrame(const std::string& path, int superSize, std::string& error) const {
    FramePixels frame = ReadFrame();
    // Empty only before the first frame, since both ways of drawing raise the size to at least 1 x
    // 1.
    if (frame.rgba.empty()) {
        error = "nothing has been drawn yet";
        return false;
    }
    return WritePng(frame, path, superSize, error);
}

void GlRenderer::SetDebugLines(std::vector<std::string> lines) {
    impl_->debugLines = std::move(lines);
}

const RenderStats& GlRenderer::stats() const {
    return impl_->stats;
}

std::string GlRenderer::description() const {
    // glGetString returns null on an error, from which a std::string must not be built.
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION);
}

// Flips and enlarges the picture in one pass over the output rows, encodes it in memory, and
// leaves the file to WriteWholeFile.
bool WritePng(const FramePixels& frame, const std::string& path, int superSize, std::string& error) {
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.rgba.size() < std::size_t(frame.width) * frame.height * 4) {
        error = "the frame is empty";
        return false;
    }
    // Out-of-range factors are brought into range rather than refused: 0 becomes 1, and 20 becomes
    // 8.
    const int scale = std::clamp(superSize, 1, 8);
    const int w = frame.width * scale, h = frame.height * scale;
    // PNG rows run from the top.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    // A frame 3 rows high at scale 2 gives 6 rows: rows 0 and 1 read source row 2, the top one,
    // and rows 4 and 5 read source row 0.
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src =
            &frame.rgba[static_cast<std::size_t>(frame.height - 1 - y / scale) * frame.width * 4];
        std::uint8_t* dst = &out[static_cast<std::size_t>(y) * w * 4];
        // Unenlarged rows are copied whole. Otherwise x / scale picks the source pixel, so at
        // scale 2 the output pixels 4 and 5 both read pixel 2.
        if (scale == 1) {
            std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
        } else {
            for (int x = 0; x < w; ++x) std::memcpy(dst + x * 4, src + (x / scale) * 4, 4);
        }
    }
    // Encoded in memory and written with every step checked: stb's own file writer reports
    // success on a full disk.
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // A lambda that captures nothing can be passed as a C function pointer, so the vector
            // travels through `context`. Appending keeps the result right however many pieces the
            // encoder delivers.
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            auto* begin = static_cast<const std::uint8_t*>(data);
            bytes->insert(bytes->end(), begin, begin + size);
        },
        &png, w, h, 4, out.data(), w * 4);
    // An encoder that fails never calls back, which leaves the vector empty.
    if (png.empty()) {
        error = "cannot encode " + path;
        return false;
    }
    return WriteWholeFile(path, png.data(), png.size(), error);
}

}  // namespace hh
