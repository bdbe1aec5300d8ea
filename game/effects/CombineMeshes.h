#pragma once

#include "engine/core/Component.h"

namespace hh {

template <class T>
class TypeInfo;

// Merges the static meshes under its object into one child per material when it starts, so that
// a room of walls and furniture costs a few draw calls instead of one per piece. Each child is
// named "Combined mesh" and holds, in the object's own space, every mesh whose renderer's first
// material is that material; children come in the order the materials were first met. The source
// objects stay (their colliders, scripts and triggers keep working) with their renderers off.
//
// Needs, on every piece: a MeshFilter and an enabled MeshRenderer with a first material on the same
// object. A piece without one, or with its renderer already off (hidden on purpose), is left as it
// is. Only pieces that never move nor hide afterwards belong under it: the combined copy stays
// where and as it was made.
class CombineMeshes : public Component {
public:
    static void Describe(TypeInfo<CombineMeshes>& t);

    static constexpr const char* kChildName = "Combined mesh";

    void Start() override;
};

}  // namespace hh
