#pragma once

// The renderer's insides, shared by its passes (GlRenderer.cpp, GlWorldPass.cpp, GlUiPass.cpp).

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Types.h"
#include "engine/render/Rect.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/GlPrograms.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/LightSelection.h"
#include "engine/render/gl/RoomSplitCache.h"

namespace hh {

class Camera;
class Canvas;
class Material;
class Mesh;
class MeshRenderer;
class SceneObject;
class TerrainData;
class UIImage;
class UIText;
struct UIDrawItem;

namespace gl {

// One draw of one sub-mesh with one material.
struct SurfaceDraw {
    const GpuMesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Matrix4 model{1};
    Bounds bounds;
    int queue = 0;
    float distance = 0;  // from the camera to the box's centre
};

// A vertex of the user interface: screen pixels, texture coordinates, colour.
struct UiVertex {
    float x, y, u, v, r, g, b, a;
};

// A run of user-interface triangles that share a texture and a clip rectangle.
struct UiBatch {
    GLuint texture = 0;
    UiKind kind = UiKind::Plain;
    std::optional<Rect> clip;  // screen pixels
    GLint first = 0;
    GLsizei count = 0;
};

}  // namespace gl

struct GlRenderer::Impl {
    // Built when first needed.
    std::map<gl::SurfaceVariant, std::unique_ptr<gl::SurfaceProgram>> surfaces;
    // What the surface programs share within one camera, uploaded to each on its first use there.
    struct CameraUniforms {
        int serial = 0;
        Matrix4 viewProjection{1};
        Vector3 eye{0};
        Vector3 ambient{0};
        Vector4 fog{0};
    } cameraUniforms;
    gl::ParticleProgram particles;
    gl::SkyProgram sky;
    gl::StretchProgram stretch;
    gl::UiProgram ui[3];  // by UiKind

    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleCornerBuffer = 0, particleInstanceBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    GLuint fontTexture = 0;
    std::uint64_t fontTextureVersion = 0;
    GLuint repeatSampler = 0, clampSampler = 0;

    // The renderer's own frame, and the size it was made for.
    GLuint frameBuffer = 0, colorBuffer = 0, depthBuffer = 0;
    int frameWidth = 0, frameHeight = 0;
    // The frame being drawn, or the last one: its size, and the framebuffer it is in (the own
    // frame's, or 0 for the window's back buffer).
    int width = 0, height = 0;
    GLuint target = 0;
    bool drawn = false;
    // Whether the window's framebuffer has the depth buffer the world needs; -1 until asked.
    int windowHasDepth = -1;
    // Where the world is drawn below full size (Screen::renderScale), then stretched onto the frame.
    GLuint worldFrameBuffer = 0, worldColorTexture = 0, worldDepthBuffer = 0;
    int worldWidth = 0, worldHeight = 0;

    gl::MeshCache meshes;
    gl::TextureCache textures;
    gl::RoomSplitCache roomSplits;
    gl::FontAtlas font;
    std::shared_ptr<Material> defaultMaterial;  // for renderers without materials
    std::shared_ptr<Material> terrainMaterial;
    std::shared_ptr<Material> barkMaterial, leavesMaterial;  // terrain trees

    struct TerrainMesh {
        std::weak_ptr<const TerrainData> source;
        std::uint64_t version = 0;
        std::shared_ptr<const Mesh> mesh;
    };
    std::unordered_map<const TerrainData*, TerrainMesh> terrainMeshes;

    std::vector<std::string> debugLines;
    RenderStats stats;
    int frameNumber = 0;

    // This frame's lights and scratch lists, kept to save allocations.
    std::vector<gl::SceneLight> lights;
    std::vector<gl::SurfaceDraw> opaque, transparent;
    std::vector<float> particleData;
    std::vector<gl::UiVertex> uiVertices;
    std::vector<gl::UiBatch> uiBatches;
    // Flat colours over the whole screen at the bottom of the interface (a fade, a dialog's
    // backdrop), folded into the world as it is drawn: every colour the world writes (clears, sky,
    // surfaces, particles), clamped as the frame would store it, is its own times tintScale plus
    // tintOffset. Blending "over" commutes
    // with that map, so the frame is the one the layers would make, without their full-screen
    // passes.
    Vector3 tintScale{1}, tintOffset{0};
    [[nodiscard]] Color Tinted(Color c) const;
    std::unordered_map<const SceneObject*, std::optional<Rect>> clipOf;

    ~Impl();
    bool Init(std::string& error);
    void EnsureFrame(int w, int h);
    void DrawFrame(GLuint into, int w, int h);
    void EnsureWorldFrame(int w, int h);
    // The world at the render scale: straight into the frame at 1, else through the world frame.
    void DrawWorldScaled(float scale);

    // GlWorldPass.cpp
    void DrawWorld();
    void DrawCamera(Camera& camera);
    void CollectSurfaces(Camera& camera, const Vector4 (&planes)[6]);
    // Adds a renderer's lit opaque sub-mesh as its pieces in the rooms of the confined lights
    // through it (RoomSplitCache); false when it is to be drawn whole.
    bool AddInRoomPieces(const MeshRenderer& renderer, int subMesh, const Material& material,
                         const Bounds& bounds, Vector3 eye, const Vector4 (&planes)[6]);
    void DrawSurfaces(const std::vector<gl::SurfaceDraw>& draws, bool blended);
    // The program for a kind of surface, ready for the current camera; null when it cannot be built.
    gl::SurfaceProgram* Surface(const gl::SurfaceVariant& variant);
    void DrawSky(const Matrix4& viewProjection);
    void DrawParticles(Camera& camera, const Matrix4& viewProjection);
    std::shared_ptr<const Mesh> TerrainMeshFor(const std::shared_ptr<TerrainData>& data);

    // GlUiPass.cpp
    // Gathers what lies over the world into uiVertices and uiBatches; FlushUi draws it.
    void CollectScreenLayers();
    // Takes a flat colour over the whole screen into the world's tint when nothing of the
    // interface lies under it; false when it must be drawn.
    bool FoldTint(Color color);
    void AddImage(const UIDrawItem& item, const UIImage& image, std::optional<Rect> clip);
    void AddText(const UIDrawItem& item, const UIText& text, std::optional<Rect> clip);
    // `texture` 0 draws plain colour; `coverage` reads the texture as the font atlas.
    void AddTriangles(const gl::UiVertex* first, std::size_t count, GLuint texture, bool coverage,
                      std::optional<Rect> clip);
    std::optional<Rect> ClipFor(const SceneObject& object);
    void AddDebugLines();
    void FlushUi();
    void SyncFontTexture();
};

}  // namespace hh
