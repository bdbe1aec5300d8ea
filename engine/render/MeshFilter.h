#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"

namespace hh {

// Holds the mesh its object's MeshRenderer draws (and a MeshCollider may use). `sharedMesh` is
// the asset itself, shared by everyone who names it; `mesh()` gives this filter a copy of its own
// on first use, so that editing it changes nothing else.
class MeshFilter : public Component {
public:
    static void Describe(TypeInfo<MeshFilter>& t);

    std::shared_ptr<Mesh> sharedMesh;  // scene field "mesh": "primitive:box", or a mesh asset

    // This filter's own copy of the shared mesh, made on first use; null when there is none.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }

private:
    std::shared_ptr<Mesh> instance_;
};

}  // namespace hh
