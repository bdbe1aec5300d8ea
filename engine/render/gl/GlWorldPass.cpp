// The world as each camera sees it: clears, opaque surfaces, sky, transparent surfaces, particles.

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Terrain.h"
#include "engine/render/gl/GlRendererImpl.h"

namespace hh {

namespace {

// Queues from here on draw blended, as the engines these scenes come from do.
constexpr int kFirstTransparentQueue = 2500;

// A layer outside 0 to 31 has no bit in the mask and is drawn by every camera; it must be caught
// first, since shifting by such a number is undefined. A mask of 5 shows layers 0 and 2: 5 >> 2 is
// 1, and its lowest bit is set.
bool InMask(const Camera& camera, int layer) {
    return layer < 0 || layer > 31 || (static_cast<unsigned>(camera.cullingMask) >> layer) & 1u;
}

// The six planes of a view, pointing inwards (x, y, z: normal; w: offset).
void FrustumPlanes(const Matrix4& m, Vector4 (&planes)[6]) {
    Vector4 row[4];
    // glm stores columns, so m[column][row] is read across to get the rows.
    for (int i = 0; i < 4; ++i) row[i] = Vector4(m[0][i], m[1][i], m[2][i], m[3][i]);
    // A point is in view when -w <= x <= w, and the same for y and z. Each half of that is a
    // plane: w + x >= 0 is the last row plus the first. The pairs are left and right, bottom and
    // top, near and far.
    planes[0] = row[3] + row[0];
    planes[1] = row[3] - row[0];
    planes[2] = row[3] + row[1];
    planes[3] = row[3] - row[1];
    planes[4] = row[3] + row[2];
    planes[5] = row[3] - row[2];
    // With normals of length 1, the plane equation gives a distance in world units, which Visible
    // compares with a radius. The lower limit avoids dividing by zero.
    for (auto& p : planes) p /= std::max(glm::length(Vector3(p)), 1e-12f);
}

// Tests the sphere around the box: extents (1, 2, 2) give a radius of 3, so a centre 4 units
// outside one plane is rejected and one 2 units outside is kept. This can keep a box that is just
// out of view, but doesn't drop one that reaches into it.
bool Visible(const Vector4 (&planes)[6], const Bounds& b) {
    float radius = glm::length(b.extents);
    for (const auto& p : planes)
        if (glm::dot(Vector3(p), b.center) + p.w < -radius) return false;
    return true;
}

// The material's blend mode: the shader's, or a queue or Standard "_Mode" (Fade, Transparent) that
// asks for blending.
bool Blended(const Material& m) {
    // Any one of the three is enough. The answer picks the list a surface goes to, and with it the
    // sorting, blending and depth writing.
    return m.transparent() || m.renderQueue() >= kFirstTransparentQueue || m.GetFloat("_Mode") >= 2;
}

// A material without a shader counts as lit.
bool Lit(const Material& m) {
    const Shader* s = m.shader();
    return !s || !(s->name.starts_with("Unlit/") || s->name == "Skybox");
}

Vector3 Rgb(Color c) {
    return {c.r, c.g, c.b};
}

Vector4 FogUniform() {
    RenderSettings& settings = RenderSettings::Current();
    // A density of 0 stands for no fog; DrawSurfaces picks the program variant by that component.
    if (!settings.fog || settings.fogDensity <= 0) return Vector4(0);
    return {settings.fogColor.r, settings.fogColor.g, settings.fogColor.b, settings.fogDensity};
}

}  // namespace

// Draws every camera into the same frame, lowest depth first, so that later ones lie over earlier
// ones. The lights are gathered once, before the first camera, and shared by all of them.
void GlRenderer::Impl::DrawWorld() {
    RenderWorld* world = RenderWorld::Current();
    auto cameras = world ? world->All<Camera>() : std::vector<Camera*>{};
    // Stable, so cameras of equal depth keep the order in which the world lists them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A first camera that clears to a colour or the sky covers every pixel itself; otherwise what
    // it leaves shows black.
    bool covered = !cameras.empty() && (cameras.front()->clearFlags == CameraClearFlags::SolidColor ||
                                        cameras.front()->clearFlags == CameraClearFlags::Skybox);
    if (!covered) {
        // Even this black lies beneath the interface's folded layers: under a white layer at 0.5
        // it has to appear as mid grey.
        const Color black = Tinted({0, 0, 0, 1});
        glClearColor(black.r, black.g, black.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!world) return;
    lights.clear();
    for (Light* l : world->All<Light>()) {
        gl::SceneLight s;
        s.type = l->lightType;
        s.position = l->transform().position();
        s.direction = l->transform().forward();
        // A negative intensity counts as 0, so a light can't take brightness away.
        s.color = Rgb(l->color) * std::max(l->intensity, 0.0f);
        s.range = l->range;
        s.spotAngle = l->spotAngle;
        s.innerSpotAngle = l->innerSpotAngle;
        // A directional light shines from no particular place, so it isn't tied to a room.
        s.confined = l->lightType != LightType::Directional && l->confined();
        // Bounds take half sizes, and a room given with a negative side still needs positive ones:
        // (4, 3, -6) becomes (2, 1.5, 3).
        s.room = Bounds{l->roomCenter, glm::abs(l->roomSize) * 0.5f};
        lights.push_back(s);
    }
    stats.lights = static_cast<int>(lights.size());

    for (Camera* camera : cameras) DrawCamera(*camera);
}

// A clear's colour as the interface's flat layers leave it (clamped first, as the frame stores it).
Color GlRenderer::Impl::Tinted(Color c) const {
    // The same map that the programs apply to what they draw. A clear runs through no program, so
    // its colour has to be mapped beforehand.
    const Vector3 rgb = glm::clamp(Vector3(c.r, c.g, c.b), Vector3(0), Vector3(1)) * tintScale + tintOffset;
    return {rgb.r, rgb.g, rgb.b, c.a};
}

// Clears, gathers what is in view, and draws in an order that later steps depend on: opaque
// surfaces lay down the depth that sky, blended surfaces and particles are tested against.
void GlRenderer::Impl::DrawCamera(Camera& camera) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Matrix4 viewProjection = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();

    // Clear.
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask, and blended surfaces, sky and particles each leave it off, so
    // without this a second camera would keep the first one's depth.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // The colour can stay as it is, because DrawSky fills the pixels no opaque surface has
            // covered.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            Color c = Tinted(camera.backgroundColor);
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            // Earlier cameras' pictures stay, but their depth goes, so this camera's surfaces
            // appear in front of them.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Depth stays as well, so surfaces of earlier cameras can still hide this one's.
        case CameraClearFlags::Nothing:
            break;
    }

    Vector4 planes[6];
    FrustumPlanes(viewProjection, planes);
    CollectSurfaces(camera, planes);

    // What every surface of this camera shares.
    RenderSettings& settings = RenderSettings::Current();
    const Vector3 eye = camera.transform().position();
    const Vector4 fog = FogUniform();
    // A new number tells Surface that the camera values in its programs are out of date. It must
    // change whenever the fields below do, or programs used before would keep drawing with the
    // previous camera's.
    ++cameraUniforms.serial;
    cameraUniforms.viewProjection = viewProjection;
    cameraUniforms.eye = eye;
    cameraUniforms.ambient = Rgb(settings.ambientLight);
    cameraUniforms.fog = fog;

    // Blended surfaces come after the sky because they mix with whatever is already behind them,
    // and the sky comes after the opaque ones so that hidden parts of it aren't shaded.
    DrawSurfaces(opaque, false);
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(viewProjection);
    DrawSurfaces(transparent, true);
    DrawParticles(camera, viewProjection);
}

// Returns the terrain's mesh, building it again only when the data has changed.
std::shared_ptr<const Mesh> GlRenderer::Impl::TerrainMeshFor(const std::shared_ptr<TerrainData>& data) {
    TerrainMesh& entry = terrainMeshes[data.get()];
    // The key is a bare address, which new data may get after old data is freed. Comparing the
    // locked weak pointer catches that, and the version catches edits to the same data.
    if (!entry.mesh || entry.source.lock() != data || entry.version != data->version()) {
        entry.mesh = data->BuildMesh();
        entry.source = data;
        entry.version = data->version();
    }
    return entry.mesh;
}

// Fills the opaque and transparent lists with what this camera sees, sorted for drawing. The
// entries hold plain pointers to GPU meshes and materials, so they are meant for the draws that
// follow directly.
void GlRenderer::Impl::CollectSurfaces(Camera& camera, const Vector4 (&planes)[6]) {
    opaque.clear();
    transparent.clear();
    RenderWorld& world = *RenderWorld::Current();
    const Vector3 eye = camera.transform().position();

    // For terrain and trees, which use one material for the sub-meshes they draw.
    auto add = [&](const gl::GpuMesh* gpu, const Material* material, const Matrix4& model,
                   const Bounds& bounds, int subMeshes) {
        for (int s = 0; s < subMeshes && s < static_cast<int>(gpu->subMeshes.size()); ++s) {
            if (gpu->subMeshes[s].count == 0) continue;
            gl::SurfaceDraw d{
                gpu, s, material, model, bounds, material->renderQueue(), glm::length(bounds.center - eye)};
            (Blended(*material) ? transparent : opaque).push_back(d);
        }
    };
    // Meshes: sub-mesh i with material i, the last material past the end.
    for (MeshRenderer* r : world.All<MeshRenderer>()) {
        // The cheap tests come before meshes.Get, so that a mesh is uploaded only once a camera
        // really sees it.
        if (!InMask(camera, r->gameObject().layer)) continue;
        auto* filter = r->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        Bounds bounds = r->bounds();
        if (!Visible(planes, bounds)) continue;
        const gl::GpuMesh* gpu = meshes.Get(filter->sharedMesh, frameNumber);
        if (!gpu) continue;
        const auto& materials = r->sharedMaterials;
        const Matrix4& model = r->transform().localToWorldMatrix();
        for (int s = 0; s < static_cast<int>(gpu->subMeshes.size()); ++s) {
            if (gpu->subMeshes[s].count == 0) continue;
            // Two materials on four sub-meshes are used as 0, 1, 1, 1. An empty list or an empty
            // slot falls back to the default material.
            const Material* m =
                materials.empty() ? nullptr : materials[std::min<std::size_t>(s, materials.size() - 1)].get();
            if (!m) m = defaultMaterial.get();
            // Pieces go straight into the opaque list, so blended materials stay whole, and unlit
            // ones gain nothing from a split by lights. True means the pieces stand in for this
            // sub-mesh and it must not be added again.
            if (!Blended(*m) && Lit(*m) && AddInRoomPieces(*r, s, *m, bounds, eye, planes)) continue;
            gl::SurfaceDraw d{gpu, s, m, model, bounds, m->renderQueue(), glm::length(bounds.center - eye)};
            (Blended(*m) ? transparent : opaque).push_back(d);
        }
    }
    // Terrains and their trees, in the terrain's own plain materials.
    static const std::shared_ptr<Mesh> trunk = Mesh::Primitive("cylinder");
    // Shared by all trees and held for the whole run, so their GPU copies keep a living source.
    static const std::shared_ptr<Mesh> crown = Mesh::Primitive("sphere");
    for (Terrain* t : world.All<Terrain>()) {
        if (!InMask(camera, t->gameObject().layer)) continue;
        auto data = t->terrainData();
        auto mesh = TerrainMeshFor(data);
        // Only the position counts; a terrain's rotation and scale are not applied.
        Matrix4 model = glm::translate(Matrix4(1), t->transform().position());
        Bounds bounds = TransformedBounds(mesh->bounds(), model);
        // The ground being out of view doesn't end the work on this terrain, since its trees can
        // still rise into the picture.
        if (Visible(planes, bounds))
            if (const gl::GpuMesh* gpu = meshes.Get(mesh, frameNumber))
                add(gpu, terrainMaterial.get(), model, bounds, 1);
        const gl::GpuMesh* trunkGpu = trunk ? meshes.Get(trunk, frameNumber) : nullptr;
        const gl::GpuMesh* crownGpu = crown ? meshes.Get(crown, frameNumber) : nullptr;
        if (!trunkGpu || !crownGpu) continue;
        for (const TreeInstance& tree : data->treeInstances) {
            Vector3 base = t->TreeWorldPosition(tree);
            float w = tree.widthScale, h = tree.heightScale;
            // Centre height and vertical scale are both 1.25 h, so a cylinder reaching from -1 to
            // 1 stands on the ground and ends at 2.5 h.
            Matrix4 trunkModel = glm::scale(glm::translate(Matrix4(1), base + Vector3(0, 1.25f * h, 0)),
                                            Vector3(0.35f * w, 1.25f * h, 0.35f * w));
            // A sphere of diameter 1 would reach from 2 h to 5.2 h, and so cover the top of the
            // trunk.
            Matrix4 crownModel = glm::scale(glm::translate(Matrix4(1), base + Vector3(0, 3.6f * h, 0)),
                                            Vector3(2.6f * w, 3.2f * h, 2.6f * w));
            Bounds trunkBounds = TransformedBounds(trunk->bounds(), trunkModel);
            Bounds crownBounds = TransformedBounds(crown->bounds(), crownModel);
            if (Visible(planes, trunkBounds)) add(trunkGpu, barkMaterial.get(), trunkModel, trunkBounds, 1);
            if (Visible(planes, crownBounds)) add(crownGpu, leavesMaterial.get(), crownModel, crownBounds, 1);
        }
    }

    // Opaque near to far, so that hidden pixels are rejected before they are shaded; blended far to
    // near, so that each covers what lies behind it.
    std::stable_sort(opaque.begin(), opaque.end(), [](const gl::SurfaceDraw& a, const gl::SurfaceDraw& b) {
        // The queue outranks distance: a surface in a lower queue is drawn first even when it is
        // farther away.
        return a.queue != b.queue ? a.queue < b.queue : a.distance < b.distance;
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const gl::SurfaceDraw& a, const gl::SurfaceDraw& b) {
                         // Within one queue, distances 5, 20 and 10 are drawn as 20, 10, 5. The
                         // distance is measured to the centre of the bounds, one value for the
                         // whole surface.
                         return a.queue != b.queue ? a.queue < b.queue : a.distance > b.distance;
                     });
}

// Replaces a sub-mesh that runs through the rooms of confined lights by pieces cut along them. A
// piece wholly inside a room lets DrawSurfaces use the cheaper light kind without a test per
// pixel. False means nothing was added and the caller draws the sub-mesh whole.
bool GlRenderer::Impl::AddInRoomPieces(const MeshRenderer& renderer, int subMesh, const Material& material,
                                       const Bounds& bounds, Vector3 eye, const Vector4 (&planes)[6]) {
    std::vector<Bounds> rooms = gl::RoomsThrough(lights, bounds);
    if (rooms.empty()) return false;
    const auto& mesh = renderer.GetComponent<MeshFilter>()->sharedMesh;
    // The rooms are moved into this call, so they can't be read afterwards.
    const gl::RoomSplitCache::Pieces* pieces =
        roomSplits.Get(&renderer, subMesh, mesh, renderer.transform().localToWorldMatrix(),
                       renderer.gameObject().isStatic, std::move(rooms), frameNumber);
    const gl::GpuMesh* gpu = pieces ? meshes.Get(pieces->mesh, frameNumber) : nullptr;
    if (!gpu) return false;
    for (int i = 0; i < static_cast<int>(gpu->subMeshes.size()); ++i) {
        // Sub-mesh i of the pieces' mesh and entry i of their bounds belong together.
        const Bounds& b = pieces->bounds[i];
        // Each piece is culled and sorted by its own bounds. The vertices are already in world
        // space, hence the identity matrix as the model.
        if (gpu->subMeshes[i].count > 0 && Visible(planes, b))
            opaque.push_back(
                {gpu, i, &material, Matrix4(1), b, material.renderQueue(), glm::length(b.center - eye)});
    }
    // True even if every piece was out of view; otherwise the caller would add the whole sub-mesh
    // after all.
    return true;
}

// Finds or builds the program for a variant, leaves it in use and makes sure it has this camera's
// values. Callers can set uniforms right after it returns.
gl::SurfaceProgram* GlRenderer::Impl::Surface(const gl::SurfaceVariant& variant) {
    auto& slot = surfaces[variant];
    if (!slot) {
        // The slot is filled before the build, and stays filled if that fails, so a broken variant
        // is logged once and not at every draw.
        slot = std::make_unique<gl::SurfaceProgram>();
        std::string error;
        if (!slot->Build(variant, error)) Log("Renderer: " + error);
    }
    gl::SurfaceProgram* p = slot.get();
    // A failed build has no program id; DrawSurfaces then leaves the surface out.
    if (!p->program.id()) return nullptr;
    glUseProgram(p->program.id());
    // A program keeps its uniforms while others are in use, so these are sent once per camera and
    // program, not per draw.
    if (p->cameraSerial != cameraUniforms.serial) {
        p->cameraSerial = cameraUniforms.serial;
        glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, glm::value_ptr(cameraUniforms.viewProjection));
        glUniform3fv(p->cameraPosition, 1, glm::value_ptr(cameraUniforms.eye));
        glUniform3fv(p->ambient, 1, glm::value_ptr(cameraUniforms.ambient));
        glUniform4fv(p->fog, 1, glm::value_ptr(cameraUniforms.fog));
        glUniform3fv(p->tintScale, 1, glm::value_ptr(tintScale));
        glUniform3fv(p->tintOffset, 1, glm::value_ptr(tintOffset));
        glUniform1i(p->mainTex, 0);
    }
    return p;
}

// Draws a sorted list in its order, changing program, mesh and material state only where
// neighbours differ.
void GlRenderer::Impl::DrawSurfaces(const std::vector<gl::SurfaceDraw>& draws, bool blended) {
    if (draws.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Blended surfaces are tested against depth but don't write it, or they would hide blended
    // surfaces and particles drawn after them.
    glDepthMask(blended ? GL_FALSE : GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glActiveTexture(GL_TEXTURE0);
    // FlushUi leaves its clamping sampler on this same unit, and a bound sampler overrides the
    // texture's own wrapping.
    glBindSampler(0, repeatSampler);

    const gl::SurfaceProgram* program = nullptr;
    const Material* lastMaterial = nullptr;
    GLuint lastVao = 0;
    // The arrays have room for kMaxLightsPerDraw lights, and the loop below fills one slot for
    // each picked light without checking, so gl::PickLights must not return more than that.
    float position[gl::kMaxLightsPerDraw * 4], color[gl::kMaxLightsPerDraw * 4];
    float spot[gl::kMaxLightsPerDraw * 4], spotFade[gl::kMaxLightsPerDraw];
    float roomMin[gl::kMaxLightsPerDraw * 3], roomMax[gl::kMaxLightsPerDraw * 3];
    for (const gl::SurfaceDraw& d : draws) {
        const Material& m = *d.material;
        const bool lit = Lit(m);
        const GLuint texture = m.mainTexture ? textures.Get(m.mainTexture, frameNumber) : 0;
        gl::SurfaceVariant variant{lit, texture != 0, cameraUniforms.fog.a > 0, ""};
        std::vector<int> picked;
        if (lit) {
            // Grouped by kind, so that few programs serve every mix of lights.
            picked = gl::PickLights(lights, d.bounds);
            // Picks of point, directional, point become "DPP", the same program as any other order
            // of them. The sorted order is used again when the arrays are filled, so slot i holds
            // the light that letter i describes.
            std::stable_sort(picked.begin(), picked.end(),
                             [&](int a, int b) { return lights[a].type < lights[b].type; });
            for (int i : picked) {
                const gl::SceneLight& l = lights[i];
                // Lower case: confined to a room the draw runs out of, tested per pixel.
                const char kind = l.type == LightType::Directional ? 'D'
                                  : l.type == LightType::Point     ? 'P'
                                                                   : 'S';
                const bool perPixel = l.confined && !gl::WhollyInRoom(l, d.bounds);
                // A directional light, a point light without a room and a spot light whose room
                // the draw leaves give "DPs".
                variant.lights += perPixel ? static_cast<char>(kind - 'A' + 'a') : kind;
            }
        }
        gl::SurfaceProgram* wanted = Surface(variant);
        if (!wanted) continue;
        if (wanted != program) {
            program = wanted;
            glUniform1i(program->opaque, blended ? 0 : 1);
            // The new program hasn't got this material's values, even if the draw before used the
            // same material.
            lastMaterial = nullptr;
        }
        if (d.mesh->vao != lastVao) {
            glBindVertexArray(d.mesh->vao);
            lastVao = d.mesh->vao;
        }
        // Sorting by distance can still leave runs of one material, which then need no new colours
        // or texture.
        if (d.material != lastMaterial) {
            glUniform4f(program->color, m.color.r, m.color.g, m.color.b, m.color.a);
            if (texture) glBindTexture(GL_TEXTURE_2D, texture);
            Color emission =
                m.HasProperty("_EmissionColor") ? m.GetColor("_EmissionColor") : Color{0, 0, 0, 0};
            glUniform3f(program->emission, emission.r, emission.g, emission.b);
            // A glossier surface has a smaller, stronger highlight; the exponent is Phong's, a
            // quarter of the Blinn exponent that gives about the same highlight.
            float glossiness = std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f);
            // Glossiness 0 gives an exponent of 2 / 4 = 0.5, 0.5 gives 64 / 4 = 16, and 1 gives
            // 2048 / 4 = 512.
            glUniform1f(program->shininess, std::exp2(10 * glossiness + 1) * 0.25f);
            glUniform1f(program->specular, glossiness * 0.5f);
            lastMaterial = d.material;
        }
        glUniformMatrix4fv(program->model, 1, GL_FALSE, glm::value_ptr(d.model));
        // A mirrored object turns its triangles' winding around.
        glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CCW : GL_CW);

        if (lit) {
            // Under uneven scale the model matrix would tilt normals off their surface. The
            // inverse transpose keeps them perpendicular: stretching x by 2 halves a normal's x.
            glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(d.model));
            glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            for (std::size_t i = 0; i < picked.size(); ++i) {
                const gl::SceneLight& l = lights[picked[i]];
                Vector3 dir = glm::normalize(l.direction);
                // A directional light has no position, so the slot carries the direction towards
                // the light instead.
                Vector3 where = l.type == LightType::Directional ? -dir : l.position;
                // The angle is the full width of the cone, and the comparison needs half of it: 60
                // degrees gives 30 and a cosine of 0.866. The limit of 179 keeps that cosine above
                // zero.
                float half = glm::radians(std::clamp(l.spotAngle, 0.1f, 179.0f) * 0.5f);
                // The floor keeps 1 / (range * range) finite; a range of 10 is sent as 0.01 beside
                // the colour.
                float range = std::max(l.range, 1e-3f);
                std::copy_n(glm::value_ptr(Vector4(where, 0)), 4, position + 4 * i);
                std::copy_n(glm::value_ptr(Vector4(l.color, 1 / (range * range))), 4, color + 4 * i);
                std::copy_n(glm::value_ptr(Vector4(dir, std::cos(half))), 4, spot + 4 * i);
                // A negative inner angle means none was set, and the full-strength part then takes
                // 80 percent of the cone.
                float inner = l.innerSpotAngle < 0
                                  ? half * 0.8f
                                  : glm::radians(std::clamp(l.innerSpotAngle, 0.0f, 179.0f) * 0.5f);
                // Multiplied by (cosine of the angle - cosine of the outer edge), this runs from 0
                // at the outer edge to 1 at the inner. Outer 60 and inner 40 degrees give 1 /
                // (0.940 - 0.866), about 13.6. The inner edge is held inside the outer, and the
                // floor covers the two being equal.
                spotFade[i] = 1 / std::max(std::cos(std::min(inner, half)) - std::cos(half), 1e-4f);
                std::copy_n(glm::value_ptr(l.room.min()), 3, roomMin + 3 * i);
                std::copy_n(glm::value_ptr(l.room.max()), 3, roomMax + 3 * i);
            }
            auto count = static_cast<GLsizei>(picked.size());
            if (count > 0) {
                glUniform4fv(program->lightPosition, count, position);
                glUniform4fv(program->lightColor, count, color);
                glUniform4fv(program->lightSpot, count, spot);
                glUniform1fv(program->lightSpotFade, count, spotFade);
                // A location of -1 means that this program has no such uniform, so there is
                // nothing to send.
                if (program->lightRoomMin >= 0) {
                    glUniform3fv(program->lightRoomMin, count, roomMin);
                    glUniform3fv(program->lightRoomMax, count, roomMax);
                }
            }
        }

        const auto& range = d.mesh->subMeshes[d.subMesh];
        // With an index buffer bound, the last argument is an offset in bytes: a range starting at
        // index 300 begins at 1200.
        glDrawElements(
            GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(range.first) * sizeof(GLuint)));
        ++stats.drawCalls;
        stats.triangles += range.count / 3;
    }
    // The last draw may have been a mirrored one, which would leave the opposite winding behind.
    glFrontFace(GL_CW);
}

// Fills what the opaque surfaces left free, using a single triangle and the depth they wrote.
void GlRenderer::Impl::DrawSky(const Matrix4& viewProjection) {
    const auto& material = RenderSettings::Current().skyboxMaterial();
    // The first that exists wins: the material's "_Tint", its plain colour, or mid grey when there
    // is no material.
    Color tint = material && material->HasProperty("_Tint") ? material->GetColor("_Tint")
                 : material                                 ? material->color
                                                            : Color{0.5f, 0.5f, 0.5f, 1};
    // A sky with its own colour takes "_Tint" as an exposure around it: 0.5 leaves it as it is, and
    // each channel's brightness goes with the square of twice the tint, so a lightning flash to
    // white makes a night sky four times as bright. Without one the tint is the colour.
    if (material && material->HasProperty("_SkyColor")) {
        const Color base = material->GetColor("_SkyColor");
        // A base of 0.2 stays 0.2 at a tint of 0.5, becomes 0.2 * 2 * 2 = 0.8 at 1, and goes black
        // at 0.
        auto exposed = [](float colour, float t) { return colour * (2 * t) * (2 * t); };
        tint = Color{exposed(base.r, tint.r), exposed(base.g, tint.g), exposed(base.b, tint.b), 1};
    }
    glEnable(GL_DEPTH_TEST);
    // Cleared depth is 1, the far plane's own value. A sky drawn there passes with LEQUAL, where
    // LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky.program.id());
    // Leads from a point on the screen back to the world, which gives each pixel its viewing
    // direction.
    Matrix4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(sky.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(sky.tint, tint.r, tint.g, tint.b);
    glUniform3fv(sky.tintScale, 1, glm::value_ptr(tintScale));
    glUniform3fv(sky.tintOffset, 1, glm::value_ptr(tintOffset));
    // The triangle has no vertex attributes, but a core profile context still needs a vertex array
    // bound to draw.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Gathers the particles of all emitters this camera shows and draws them as one set of instances.
// It runs for each camera, since the layer mask can pick different emitters.
void GlRenderer::Impl::DrawParticles(Camera& camera, const Matrix4& viewProjection) {
    particleData.clear();
    for (ParticleEmitter* e : RenderWorld::Current()->All<ParticleEmitter>()) {
        if (!InMask(camera, e->gameObject().layer)) continue;
        for (const Particle& p : e->particles())
            particleData.insert(particleData.end(), {p.position.x, p.position.y, p.position.z, p.size,
                                                     p.color.r, p.color.g, p.color.b, p.color.a});
    }
    if (particleData.empty()) return;
    // Eight floats per particle: position, size and colour. This division and the layout of
    // particleVao both have to follow a change to what is inserted above.
    auto count = static_cast<GLsizei>(particleData.size() / 8);

    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(float)),
                 particleData.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Particles are hidden by surfaces in front of them, but leave no depth and so don't cut holes
    // into each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(particles.program.id());
    const Transform& t = camera.transform();
    glUniformMatrix4fv(particles.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The camera's own right and up directions span each quad, so that it faces the viewer
    // wherever the camera turns.
    glUniform3fv(particles.cameraRight, 1, glm::value_ptr(t.right()));
    glUniform3fv(particles.cameraUp, 1, glm::value_ptr(t.up()));
    glUniform3fv(particles.cameraPosition, 1, glm::value_ptr(t.position()));
    glUniform4fv(particles.fog, 1, glm::value_ptr(FogUniform()));
    glUniform3fv(particles.tintScale, 1, glm::value_ptr(tintScale));
    glUniform3fv(particles.tintOffset, 1, glm::value_ptr(tintOffset));
    // Six vertices make the two triangles of one quad, repeated once per particle.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    ++stats.drawCalls;
    stats.triangles += 2 * count;
}

}  // namespace hh
