#pragma once

#include "engine/core/Component.h"

namespace hh {

template <class T>
class TypeInfo;

// Bakes the meshes under its object into a single mesh on the object itself when it starts: one
// sub-mesh per distinct material name (renderers whose materials are different copies of the same
// material share one), drawn by a MeshRenderer it adds. The object is then marked static and the
// source objects are destroyed with everything below them, colliders and scripts included, so it
// suits decoration that nothing walks into or talks to; CombineMeshes keeps the sources.
//
// Every piece needs one normal and one texture coordinate per vertex (missing ones read as zero).
// A mirrored piece (its placement turns space inside out) has its triangles reversed, so that it
// still faces outwards. The object must not carry a MeshFilter of its own: then nothing is done,
// with a log line.
class CombineMesh : public Component {
public:
    static void Describe(TypeInfo<CombineMesh>& t);

    void Start() override;
};

}  // namespace hh
