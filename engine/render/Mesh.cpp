/*
 * Edits, checks and combines triangle geometry held in parallel arrays: entry i of the positions,
 * normals and texture coordinates belongs to vertex i, and sub-meshes refer to vertices by index.
 * The setters replace whole arrays and raise version_, which also marks the cached normal table as
 * stale. They leave the stored box alone, so code that moves vertices calls RecalculateBounds
 * afterwards. CombineMeshes fills the arrays and the box together, while FromJson checks sizes and
 * indices before it derives anything from them.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Log.h"
#include "engine/render/VertexTransform.h"

namespace hh {

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    ++version_;
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
    ++version_;
}

// The reference points into the mesh, or at one shared empty list. Changing the sub-meshes can
// invalidate it, so copy the list before editing it.
const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    static const std::vector<int> none;
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return subMeshes_[subMesh];
}

// A negative sub-mesh is ignored and leaves version_ as it is. With two sub-meshes, setting number
// 4 makes five, of which 2 and 3 are empty.
void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0) return;
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[subMesh] = std::move(triangles);
    ++version_;
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    subMeshes_.assign(1, std::move(triangles));
    ++version_;
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // The corners in one pass, the centre and size once: widening the box vertex by vertex went
    // through centre and size each time, slower and rounding at every step.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    // Both corners start at a vertex rather than at zero, which keeps the origin out of the box of
    // a mesh that lies away from it.
    VertexTransform::GrowBounds(vertices_.data(), vertices_.size(), lo, hi);
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sum(vertices_.size(), Vector3(0));
    const int n = vertexCount();
    for (const auto& sub : subMeshes_) {
        // One or two indices left over at the end are passed over: with 7 indices, t takes only 0
        // and 3.
        for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
            int a = sub[t], b = sub[t + 1], c = sub[t + 2];
            // The setters store indices unchecked, so a triangle naming a vertex that does not
            // exist is dropped before it is used to read.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            // The cross product's length is twice the area, which gives the weighting.
            Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // A face of area 3 and one of area 1 add vectors of length 6 and 2, so the larger one
            // counts three times as much.
            sum[a] += face;
            sum[b] += face;
            sum[c] += face;
        }
    }
    for (auto& v : sum) {
        float len = glm::length(v);
        // A vertex that no triangle uses, or whose faces cancel out, has a zero sum. It gets a
        // zero normal, since dividing by its length would give NaN.
        v = len > 0 ? v / len : Vector3(0);
    }
    normals_ = std::move(sum);
    ++version_;
}

const NormalTable& Mesh::normalTable() const {
    // The table's version starts at 0 and the mesh's at 1, so the first call builds it. Once it is
    // built, code that writes normals_ directly must also raise version_, or combining goes on
    // using the old values.
    if (normalTableVersion_ != version_) {
        normalTable_.Build(normals_);
        normalTableVersion_ = version_;
    }
    return normalTable_;
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
    ++version_;
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes, bool useMatrices) {
    std::vector<const CombineInstance*> used;
    bool anyNormals = false, anyUVs = false;
    for (const auto& piece : pieces) {
        if (!piece.mesh) continue;
        if (piece.subMeshIndex < 0 || piece.subMeshIndex >= piece.mesh->subMeshCount()) {
            Log("Mesh.CombineMeshes: mesh \"" + piece.mesh->name + "\" has no sub-mesh " +
                std::to_string(piece.subMeshIndex));
            continue;
        }
        used.push_back(&piece);
        anyNormals = anyNormals || !piece.mesh->normals_.empty();
        anyUVs = anyUVs || !piece.mesh->uv_.empty();
    }

    // Sized once, then filled piece by piece: combining is a copy with a matrix on the way, and
    // growing the arrays as it goes would copy everything again. This mesh's own arrays are
    // reused (their memory is already there) unless it is one of the pieces.
    std::size_t vertexTotal = 0;
    // Merging keeps one entry even when no piece is left, which gives one empty sub-mesh; without
    // merging the result then has none.
    std::vector<std::size_t> indexTotals(mergeSubMeshes ? 1 : used.size(), 0);
    bool aliased = false;
    for (std::size_t k = 0; k < used.size(); ++k) {
        // The whole vertex array counts even when the piece uses one sub-mesh of several, so its
        // indices need only a shift. A mesh named by two pieces is stored twice.
        vertexTotal += used[k]->mesh->vertices_.size();
        indexTotals[mergeSubMeshes ? 0 : k] += used[k]->mesh->subMeshes_[used[k]->subMeshIndex].size();
        aliased = aliased || used[k]->mesh.get() == this;
    }
    std::vector<Vector3> ownVertices, ownNormals;
    std::vector<Vector2> ownUV;
    std::vector<std::vector<int>> ownSubMeshes;
    // When this mesh is one of the pieces, its arrays must stay readable until the last piece is
    // copied, so the result grows in fresh arrays and replaces them at the end.
    if (!aliased) {
        ownVertices.swap(vertices_);
        ownNormals.swap(normals_);
        ownUV.swap(uv_);
        ownSubMeshes.swap(subMeshes_);
    }
    std::vector<Vector3>& vertices = ownVertices;
    std::vector<Vector3>& normals = ownNormals;
    std::vector<Vector2>& uv = ownUV;
    std::vector<std::vector<int>>& subMeshes = ownSubMeshes;
    vertices.resize(vertexTotal);
    // One piece with normals is enough to give every vertex of the result an entry, which keeps
    // the arrays parallel; the same goes for texture coordinates.
    normals.resize(anyNormals ? vertexTotal : 0);
    uv.resize(anyUVs ? vertexTotal : 0);
    subMeshes.resize(indexTotals.size());
    for (std::size_t s = 0; s < subMeshes.size(); ++s) subMeshes[s].resize(indexTotals[s]);
    std::vector<std::size_t> indexOffsets(subMeshes.size(), 0);

    constexpr std::size_t kStretch = 2048;
    Vector3 lo(0), hi(0);
    std::size_t offset = 0;
    for (std::size_t k = 0; k < used.size(); ++k) {
        const CombineInstance& piece = *used[k];
        const Mesh& m = *piece.mesh;
        const VertexTransform place(useMatrices ? piece.transform : Matrix4(1));
        const std::size_t count = m.vertices_.size();

        // The box grows a stretch at a time right behind the copy, while the stretch is still in
        // the nearest cache, instead of in a pass of its own over the whole result.
        Vector3* placed = vertices.data() + offset;
        for (std::size_t done = 0; done < count; done += kStretch) {
            const std::size_t n = std::min(kStretch, count - done);
            place.Points(m.vertices_.data() + done, placed + done, n);
            // The first placed vertex of the result seeds the box. Leading pieces without vertices
            // leave offset at 0, so the seed waits for the first piece that has some.
            if (offset + done == 0) lo = hi = placed[0];
            VertexTransform::GrowBounds(placed + done, n, lo, hi);
        }
        if (anyNormals) {
            const std::size_t given = std::min(count, m.normals_.size());
            const NormalTable& table = m.normalTable();
            Vector3* out = normals.data() + offset;
            // With a filled table, each listed normal is turned once and the vertices pick theirs
            // by number, instead of every vertex paying for the matrix. An empty table, or a
            // matrix that leaves normals as they are, takes the direct path.
            if (!table.values().empty() && !place.CopiesNormals(table.unit())) {
                Vector3 turned[NormalTable::kMaxValues];
                place.Normals(table.values().data(), turned, table.values().size(), table.unit());
                const std::uint8_t* which = table.which().data();
                for (std::size_t i = 0; i < given; ++i) out[i] = turned[which[i]];
            } else {
                place.Normals(m.normals_.data(), out, given, table.unit());
            }
            // Reused memory may still hold this mesh's former normals, so vertices whose piece
            // gives none are set to zero explicitly.
            std::fill(out + given, out + count, Vector3(0));
        }
        if (anyUVs) {
            const std::size_t given = std::min(count, m.uv_.size());
            std::copy_n(m.uv_.data(), given, uv.data() + offset);
            std::fill(uv.data() + offset + given, uv.data() + offset + count, Vector2(0));
        }

        const std::size_t s = mergeSubMeshes ? 0 : k;
        const std::vector<int>& source = m.subMeshes_[piece.subMeshIndex];
        int* target = subMeshes[s].data() + indexOffsets[s];
        const int first = static_cast<int>(offset);
        // Indices count from the piece's own first vertex: after a piece of 4 vertices, index 2 of
        // the next one becomes 6.
        for (std::size_t i = 0; i < source.size(); ++i) target[i] = source[i] + first;
        // Merged pieces follow one another in list 0, while separate lists are each filled once
        // from their start.
        indexOffsets[s] += source.size();
        offset += count;
    }
    vertices_ = std::move(vertices);
    normals_ = std::move(normals);
    uv_ = std::move(uv);
    subMeshes_ = std::move(subMeshes);
    bounds_ = vertexTotal == 0 ? Bounds() : Bounds::FromMinMax(lo, hi);
    ++version_;
}

std::shared_ptr<Mesh> Mesh::FromJson(const Json& json, std::string& error) {
    if (!json.is_object()) {
        error = "a mesh file is an object {\"positions\": ..., \"indices\": ...}";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    auto& ctx = DefaultValueContext();
    // Kept apart from the array's size: an empty "normals" list beside positions is an error,
    // while an empty "uvs" list counts as none given.
    bool haveNormals = false;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        try {
            if (key == "name") {
                FieldCodec<std::string>::Read(mesh->name, it.value(), ctx);
            } else if (key == "positions") {
                FieldCodec<std::vector<Vector3>>::Read(mesh->vertices_, it.value(), ctx);
            } else if (key == "normals") {
                FieldCodec<std::vector<Vector3>>::Read(mesh->normals_, it.value(), ctx);
                haveNormals = true;
            } else if (key == "uvs") {
                FieldCodec<std::vector<Vector2>>::Read(mesh->uv_, it.value(), ctx);
            } else if (key == "indices") {
                std::vector<int> indices;
                FieldCodec<std::vector<int>>::Read(indices, it.value(), ctx);
                mesh->subMeshes_.push_back(std::move(indices));
            } else if (key == "subMeshes") {
                FieldCodec<std::vector<std::vector<int>>>::Read(mesh->subMeshes_, it.value(), ctx);
            } else {
                error = "unknown key \"" + key + "\"";
                return nullptr;
            }
        } catch (const ValueError& e) {
            error = key + ": " + e.what();
            return nullptr;
        }
    }
    if (json.contains("indices") && json.contains("subMeshes")) {
        error = "give \"indices\" or \"subMeshes\", not both";
        return nullptr;
    }
    const std::size_t n = mesh->vertices_.size();
    if ((haveNormals && mesh->normals_.size() != n) || (!mesh->uv_.empty() && mesh->uv_.size() != n)) {
        error = "normals and uvs need one entry per position";
        return nullptr;
    }
    for (std::size_t s = 0; s < mesh->subMeshes_.size(); ++s) {
        const auto& sub = mesh->subMeshes_[s];
        if (sub.size() % 3 != 0) {
            error = "sub-mesh " + std::to_string(s) + ": indices come three per triangle";
            return nullptr;
        }
        for (int index : sub) {
            // Without positions n is 0 and every index is refused, while an empty object passes as
            // an empty mesh.
            if (index < 0 || static_cast<std::size_t>(index) >= n) {
                error = "sub-mesh " + std::to_string(s) + ": index " + std::to_string(index) +
                        " is not a position";
                return nullptr;
            }
        }
    }
    if (!haveNormals) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace hh
