#include "game/effects/CombineMeshes.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace hh {

void CombineMeshes::Describe(TypeInfo<CombineMeshes>&) {}

void CombineMeshes::Start() {
    const Matrix4 worldToLocal = transform().worldToLocalMatrix();

    // Every material any renderer names gets a list, in the order first met, also one that is
    // only a later material of its renderer: it ends up with an empty combined mesh.
    std::vector<std::pair<std::shared_ptr<Material>, std::vector<CombineInstance>>> byMaterial;
    auto listOf = [&](const std::shared_ptr<Material>& material) -> std::vector<CombineInstance>* {
        for (auto& [m, list] : byMaterial)
            if (m == material) return &list;
        return nullptr;
    };
    std::vector<MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers);
    for (MeshRenderer* r : renderers)
        for (const auto& material : r->sharedMaterials)
            if (material && !listOf(material))
                byMaterial.emplace_back(material, std::vector<CombineInstance>{});

    std::vector<MeshFilter*> filters;
    gameObject().GetComponentsInChildren(filters);
    for (MeshFilter* filter : filters) {
        if (!filter->sharedMesh) continue;
        auto* renderer = filter->GetComponent<MeshRenderer>();
        // Drawing a piece that was hidden would show what the scene means to keep out of sight.
        if (!renderer || !renderer->enabled() || !renderer->sharedMaterial()) continue;
        listOf(renderer->sharedMaterial())
            ->push_back({filter->sharedMesh, 0, worldToLocal * filter->transform().localToWorldMatrix()});
        renderer->SetEnabled(false);
    }

    Runtime& runtime = gameObject().runtime();
    for (auto& [material, pieces] : byMaterial) {
        SceneObject& child = runtime.CreateObject(kChildName, &gameObject());
        child.layer = gameObject().layer;
        child.transform().SetLocalPose(Vector3(0), Quaternion(1, 0, 0, 0));
        child.transform().SetLocalScale(Vector3(1));
        auto mesh = std::make_shared<Mesh>();
        mesh->name = kChildName;
        mesh->CombineMeshes(pieces, true, true);
        child.AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
        child.AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
}

}  // namespace hh
