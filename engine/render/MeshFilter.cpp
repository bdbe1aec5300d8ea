/*
 * Describes the scene field and swaps the shared mesh for a private copy when one is asked for.
 */
#include "engine/render/MeshFilter.h"

namespace hh {

void MeshFilter::Describe(TypeInfo<MeshFilter>& t) {
    t.Field("mesh", &MeshFilter::sharedMesh);
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    // Assigning another mesh later makes the two differ again, so the next call copies that one.
    if (sharedMesh != instance_) {
        instance_ = std::make_shared<Mesh>(*sharedMesh);
        instance_->path.clear();
        sharedMesh = instance_;
    }
    return instance_;
}

}  // namespace hh
