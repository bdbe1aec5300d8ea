/*
 * Keeps GPU copies of meshes and textures, filed under the address of their source. Get, called
 * while drawing, uploads a copy that is missing or out of date and stamps it with the frame
 * number; Sweep frees those whose source is gone or whose stamp is too old. The copies hold only
 * weak pointers, so they keep no source alive, and can tell a new object from an old one that had
 * the same address. Uploading and freeing need the GL context current, in the destructors too.
 */
#include "engine/render/gl/GlResources.h"

#include <cstddef>

namespace hh::gl {

namespace {

// Copies unused this many frames are freed even while their source lives; drawing it again
// uploads it again.
constexpr int kIdleFrames = 600;

// One interleaved vertex of 32 bytes, with the normal at byte 12 and the texture coordinates at
// 24; Upload describes this layout to GL as attributes 0 to 2.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// Joins the mesh's separate arrays into one vertex buffer, and the triangles of its sub-meshes
// into one index buffer with a range for each.
void Upload(GpuMesh& gpu, const Mesh& mesh) {
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uvs = mesh.uv();
    std::vector<Vertex> vertices(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // A mesh may have fewer normals or texture coordinates than positions; the rest get an
        // upward normal and coordinates of 0.
        Vector3 n = i < normals.size() ? normals[i] : Vector3(0, 1, 0);
        Vector2 uv = i < uvs.size() ? uvs[i] : Vector2(0);
        vertices[i] = {{positions[i].x, positions[i].y, positions[i].z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
    }
    // Triangles naming a vertex that is not there are left out rather than read past the buffer.
    std::vector<GLuint> indices;
    gpu.subMeshes.clear();
    const auto count = static_cast<int>(positions.size());
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& triangles = mesh.GetTriangles(s);
        // A range counts indices, not bytes. Sub-meshes of two triangles and one triangle get
        // first 0 with count 6, then first 6 with count 3.
        GpuMesh::Range range{static_cast<GLsizei>(indices.size()), 0};
        // One or two indices left over at the end make no triangle: of 7, the last is dropped.
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            indices.insert(indices.end(), {GLuint(a), GLuint(b), GLuint(c)});
        }
        range.count = static_cast<GLsizei>(indices.size()) - range.first;
        // Added even when no triangle was kept, so that the position in the list stays the
        // sub-mesh's number.
        gpu.subMeshes.push_back(range);
    }

    // A repeated upload keeps the names and replaces only the buffers' contents.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer's binding is stored in the vertex array, so the array has to be bound
    // before this line.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    // Left bound, the array would take on the next index buffer that anyone binds.
    glBindVertexArray(0);
}

// Clearing the names makes a second call do nothing.
void Free(GpuMesh& gpu) {
    if (!gpu.vao) return;
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
    gpu.vao = gpu.vertexBuffer = gpu.indexBuffer = 0;
}

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [key, gpu] : meshes_) Free(gpu);
}

// Null for a missing or empty mesh, so callers have to check. The pointer leads into the cache and
// must not be kept across a Sweep, which may erase the entry.
const GpuMesh* MeshCache::Get(const std::shared_ptr<const Mesh>& mesh, int frame) {
    if (!mesh || mesh->vertexCount() == 0) return nullptr;
    GpuMesh& gpu = meshes_[mesh.get()];
    // A different mesh at the address of one that is gone needs its own upload.
    if (gpu.vao && (gpu.source.lock() != mesh || gpu.version != mesh->version())) gpu.version = 0;
    // Version 0 marks a copy to be filled again under its existing GL names.
    if (!gpu.vao || gpu.version == 0) {
        Upload(gpu, *mesh);
        gpu.version = mesh->version();
        gpu.source = mesh;
    }
    gpu.lastUsedFrame = frame;
    return &gpu;
}

void MeshCache::Sweep(int frame) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A copy last used in frame 1000 is still kept at frame 1600; with sweeps every 120
        // frames, the one at 1680 frees it.
        if (it->second.source.expired() || frame - it->second.lastUsedFrame > kIdleFrames) {
            Free(it->second);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : textures_)
        if (entry.id) glDeleteTextures(1, &entry.id);
}

// Returns 0, a name GL never hands out for a texture, when there is nothing to upload.
GLuint TextureCache::Get(const std::shared_ptr<const Texture2D>& texture, int frame) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
    Entry& e = textures_[texture.get()];
    bool stale = !e.id || e.source.lock() != texture || e.version != texture->version();
    if (stale) {
        if (!e.id) glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Row 0 of a Texture2D is its bottom row, which is where GL puts texture coordinate 0.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->pixels().data());
        // Only level 0 was replaced, so the smaller levels would still show the old picture from a
        // distance.
        glGenerateMipmap(GL_TEXTURE_2D);
        e.version = texture->version();
        e.source = texture;
    }
    e.lastUsedFrame = frame;
    return e.id;
}

void TextureCache::Sweep(int frame) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired() || frame - it->second.lastUsedFrame > kIdleFrames) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace hh::gl
