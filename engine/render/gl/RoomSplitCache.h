#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Types.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace hh::gl {

// The draws that run through the rooms of confined lights, cut along the rooms' faces
// (RoomSplit) and kept from frame to frame. A renderer's sub-mesh is cut once its mesh, its place
// and the rooms through it have stayed the same for kSettleFrames frames (at once when its object
// is static), and again whenever one of them changes; until then it is drawn whole, so a swinging
// door costs no cutting while it moves. The pieces are a mesh of their own in world space, one
// sub-mesh a piece, wound for a plain (unmirrored) placement.
class RoomSplitCache {
public:
    static constexpr int kSettleFrames = 30;
    // Sub-meshes with more triangles than this are drawn whole: cutting them would stall a frame.
    static constexpr int kMaxTriangles = 4096;

    struct Pieces {
        std::shared_ptr<Mesh> mesh;
        std::vector<Bounds> bounds;  // world space, one a piece
    };

    // The pieces of sub-mesh `subMesh` of `mesh`, drawn by `owner` at `model`, cut along `rooms`
    // (boxes in world space, margins included); null while it is to be drawn whole.
    const Pieces* Get(const void* owner, int subMesh, const std::shared_ptr<const Mesh>& mesh,
                      const Matrix4& model, bool isStatic, std::vector<Bounds> rooms, int frame);
    // Forgets the pieces of meshes that are gone or unused for a while.
    void Sweep(int frame);

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        std::uint64_t version = 0;
        Matrix4 model{1};
        std::vector<Bounds> rooms;
        int changedFrame = 0;
        int lastUsedFrame = 0;
        bool tried = false;  // cut, or found not worth cutting
        Pieces pieces;
    };
    static void CutInto(Entry& entry, const Mesh& mesh, int subMesh);

    std::map<std::pair<const void*, int>, Entry> entries_;
};

}  // namespace hh::gl
