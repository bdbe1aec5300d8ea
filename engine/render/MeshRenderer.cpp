/*
 * Registers the component with its runtime's RenderWorld while enabled, and manages which
 * materials it draws with. Shared materials stay shared until material() or materials() is called;
 * InstanceAt then puts a copy into the same slot of sharedMaterials, so later reads see the copy.
 * The mesh comes from the MeshFilter on the same object each time the bounds are asked for.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderWorld.h"

namespace hh {

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.Field("materials", &MeshRenderer::sharedMaterials)
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::OnEnable() {
    gameObject().runtime().Get<RenderWorld>().Add(*this);
}

void MeshRenderer::OnDisable() {
    gameObject().runtime().Get<RenderWorld>().Remove(*this);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) {
        sharedMaterials.push_back(std::move(material));
    } else {
        sharedMaterials.front() = std::move(material);
    }
}

std::shared_ptr<Material> MeshRenderer::InstanceAt(std::size_t slot) {
    // A reference, so that assigning the copy below changes the renderer's own list. The caller
    // must pass a slot that exists.
    auto& shared = sharedMaterials[slot];
    if (!shared) return nullptr;
    if (instances_.size() <= slot) instances_.resize(slot + 1);
    // A slot holds this renderer's instance until someone puts another material there.
    if (instances_[slot] != shared) {
        instances_[slot] = shared->Instantiate();
        shared = instances_[slot];
    }
    return shared;
}

std::shared_ptr<Material> MeshRenderer::material() {
    return sharedMaterials.empty() ? nullptr : InstanceAt(0);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    // Empty slots stay null, which keeps the positions matched to the sub-meshes.
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) InstanceAt(i);
    return sharedMaterials;
}

Bounds MeshRenderer::bounds() const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return Bounds{transform().position(), Vector3(0)};
    // Uses the mesh's stored box, so edited vertices show here only once that box is updated.
    return TransformedBounds(filter->sharedMesh->bounds(), transform().localToWorldMatrix());
}

}  // namespace hh
