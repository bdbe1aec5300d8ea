#pragma once

#include <vector>

namespace hh {

// One sub-mesh of a mesh CombineMesh builds: the vertex indices of the triangles drawn with one
// material, three per triangle, gathered while the pieces are copied in.
struct SubMeshTriangles {
    std::vector<int> triangles;
    // The same indices, handed to the mesh once every piece is in.
    std::vector<int> trianglesBuiltIn;
};

}  // namespace hh
