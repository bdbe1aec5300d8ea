#include "game/effects/CombineMesh.h"

#include <algorithm>
#include <glm/matrix.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VertexTransform.h"
#include "game/effects/SubMeshTriangles.h"

namespace hh {

namespace {

// A piece is drawn now: a mesh and an enabled renderer beside it. A hidden one stays as it is.
bool IsPiece(const MeshFilter& filter) {
    auto* renderer = filter.GetComponent<MeshRenderer>();
    return filter.sharedMesh && renderer && renderer->enabled();
}

}  // namespace

void CombineMesh::Describe(TypeInfo<CombineMesh>&) {}

void CombineMesh::Start() {
    SceneObject& self = gameObject();
    if (GetComponent<MeshFilter>()) {
        Log("CombineMesh: \"" + self.Path() + "\" carries a MeshFilter of its own; nothing combined");
        return;
    }

    // Gather the pieces and the materials, one per name, in the order their renderers come.
    std::vector<MeshFilter*> found;
    self.GetComponentsInChildren(found);
    std::vector<MeshFilter*> filters;
    for (MeshFilter* f : found)
        if (IsPiece(*f)) filters.push_back(f);
    std::vector<MeshRenderer*> renderers;
    self.GetComponentsInChildren(renderers);
    std::vector<std::shared_ptr<Material>> materials;
    auto indexOf = [&](const std::string& name) -> int {
        for (std::size_t i = 0; i < materials.size(); ++i)
            if (materials[i]->name == name) return static_cast<int>(i);
        return -1;
    };
    for (MeshRenderer* r : renderers) {
        if (!r->enabled()) continue;
        std::shared_ptr<Material> own = r->material();
        if (own && indexOf(own->name) < 0) materials.push_back(own);
    }
    if (materials.empty()) {
        Log("CombineMesh: no material under \"" + self.Path() + "\"; nothing combined");
        return;
    }
    std::vector<SubMeshTriangles> subMeshes(materials.size());

    auto* filter = self.AddComponent<MeshFilter>();
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = self.AddComponent<MeshRenderer>();

    // Count first, so that every array is made once at its full size.
    std::size_t vertexTotal = 0;
    std::vector<std::size_t> indexTotals(materials.size(), 0);
    std::vector<int> subMeshOf;
    for (MeshFilter* f : filters) {
        std::shared_ptr<Material> own = f->GetComponent<MeshRenderer>()->material();
        subMeshOf.push_back(own ? std::max(indexOf(own->name), 0) : 0);
        vertexTotal += f->sharedMesh->vertices().size();
        for (int s = 0; s < f->sharedMesh->subMeshCount(); ++s)
            indexTotals[subMeshOf.back()] += f->sharedMesh->GetTriangles(s).size();
    }
    for (std::size_t k = 0; k < subMeshes.size(); ++k) subMeshes[k].triangles.reserve(indexTotals[k]);
    std::vector<Vector3> positions(vertexTotal), normals(vertexTotal);
    std::vector<Vector2> uv(vertexTotal);

    // Copy each piece into this object's space.
    const Matrix4 worldToLocal = transform().worldToLocalMatrix();
    std::size_t vertexOffset = 0;
    for (std::size_t n = 0; n < filters.size(); ++n) {
        MeshFilter* f = filters[n];
        const Mesh& mesh = *f->sharedMesh;
        const int k = subMeshOf[n];
        const Matrix4 place = worldToLocal * f->transform().localToWorldMatrix();
        const std::size_t count = mesh.vertices().size();
        VertexTransform(place).Points(mesh.vertices().data(), positions.data() + vertexOffset, count);
        std::copy_n(mesh.normals().begin(), std::min(count, mesh.normals().size()),
                    normals.begin() + static_cast<std::ptrdiff_t>(vertexOffset));
        std::copy_n(mesh.uv().begin(), std::min(count, mesh.uv().size()),
                    uv.begin() + static_cast<std::ptrdiff_t>(vertexOffset));

        // A placement that turns space inside out (one or three mirrored axes, along the whole
        // chain of parents) would turn the piece inside out too; reversing the index list
        // reverses every triangle's winding and puts its front outside again.
        const bool mirrored = glm::determinant(glm::mat3(place)) < 0;
        std::vector<int>& target = subMeshes[k].triangles;
        const int first = static_cast<int>(vertexOffset);
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const std::vector<int>& indices = mesh.GetTriangles(s);
            if (mirrored) {
                for (auto it = indices.rbegin(); it != indices.rend(); ++it) target.push_back(*it + first);
            } else {
                for (int index : indices) target.push_back(index + first);
            }
        }
        vertexOffset += count;
    }

    // Hand the mesh over, one sub-mesh per material.
    auto combined = std::make_shared<Mesh>();
    combined->name = "Combined mesh";
    combined->SetVertices(std::move(positions));
    combined->SetUVs(std::move(uv));
    combined->SetNormals(std::move(normals));
    combined->SetSubMeshCount(static_cast<int>(materials.size()));
    for (std::size_t k = 0; k < subMeshes.size(); ++k) {
        subMeshes[k].trianglesBuiltIn = std::move(subMeshes[k].triangles);
        combined->SetTriangles(std::move(subMeshes[k].trianglesBuiltIn), static_cast<int>(k));
    }
    combined->RecalculateNormals();
    combined->RecalculateBounds();
    filter->SetMesh(std::move(combined));
    renderer->SetMaterials(materials);
    self.isStatic = true;

    Runtime& runtime = self.runtime();
    for (MeshFilter* f : filters) runtime.Destroy(&f->gameObject());
}

}  // namespace hh
