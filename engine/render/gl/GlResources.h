#pragma once

// GPU copies of meshes and textures. Internal to the OpenGL backend: it includes the GL headers.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace hh::gl {

// A mesh in GL buffers: positions, normals and texture coordinates interleaved, and every
// sub-mesh's indices one after another in one index buffer.
struct GpuMesh {
    struct Range {
        GLsizei first = 0;  // index of the first index
        GLsizei count = 0;
    };
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    std::vector<Range> subMeshes;
    std::uint64_t version = 0;
    std::weak_ptr<const Mesh> source;
    int lastUsedFrame = 0;
};

// The GPU copy of every mesh drawn, keyed by the mesh and uploaded again when its version changes.
// Copies of meshes nobody holds any more are dropped by Sweep.
class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Null for a mesh without vertices or triangles.
    const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh, int frame);
    // Frees the copies of meshes that are gone or unused for a while.
    void Sweep(int frame);

private:
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

// The GL texture of every Texture2D drawn, uploaded again whenever its version changes, with
// mipmaps.
class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // 0 for an empty texture.
    GLuint Get(const std::shared_ptr<const Texture2D>& texture, int frame);
    void Sweep(int frame);

private:
    struct Entry {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const Texture2D> source;
        int lastUsedFrame = 0;
    };
    std::unordered_map<const Texture2D*, Entry> textures_;
};

}  // namespace hh::gl
