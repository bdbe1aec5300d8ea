// The primitive builders of Mesh.
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Asset.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"

namespace hh {
namespace {

constexpr int kRingSegments = 24;  // around the y axis
// A full turn steps 15 degrees per segment, and each row here steps 11.25 degrees from pole to
// pole.
constexpr int kLatitudeRows = 16;  // pole to pole (even, so that a capsule splits at the equator)

// Collects vertices and triangles; each triangle is wound so that its face normal agrees with the
// normals its corners were built with, which keeps every builder's winding right by construction.
struct Builder {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uv;
    std::vector<int> indices;

    // Returns the new vertex's index, which the triangle calls take. Equal positions are not
    // merged, so faces can meet with different normals or texture coordinates.
    int Vertex(Vector3 p, Vector3 n, Vector2 t) {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<int>(positions.size()) - 1;
    }
    // All three corners must have been added already, because their positions and normals decide
    // the winding. A dropped triangle leaves its vertices in place.
    void Triangle(int a, int b, int c) {
        Vector3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::length(face) < 1e-9f) return;  // the slivers at a pole
        // A negative dot product means the face looks against its corners' normals; swapping two
        // corners turns it round.
        if (glm::dot(face, normals[a] + normals[b] + normals[c]) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // The split runs along the diagonal from a to c, so corners given out of order would make
    // overlapping triangles.
    void Quad(int a, int b, int c, int d) {  // corners in order around the quad
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves the arrays into the mesh, so a builder is good for one mesh. The box comes last, since
    // it is read from the vertices already set.
    std::shared_ptr<Mesh> Build(std::string name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = std::move(name);
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUVs(std::move(uv));
        mesh->SetTriangles(std::move(indices));
        mesh->RecalculateBounds();
        return mesh;
    }
};

// Rings of latitude, each (polar angle, height offset), joined into a surface of revolution.
void Revolve(Builder& b, const std::vector<std::pair<float, float>>& rows, float radius) {
    // Vertices already in the builder push this surface's indices up, so it can be added to a
    // shape begun earlier.
    const int first = static_cast<int>(b.positions.size());
    const int perRow = kRingSegments + 1;  // the seam is doubled for its texture coordinates
    for (std::size_t j = 0; j < rows.size(); ++j) {
        auto [theta, offset] = rows[j];
        for (int i = 0; i <= kRingSegments; ++i) {
            float phi = glm::two_pi<float>() * i / kRingSegments;
            // The direction from the ring's centre is also the normal. The height offset moves
            // only the position, which lets two rows at the equator form a straight side with
            // level normals.
            Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            // Texture v runs from 1 at the first row to 0 at the last by row number, not by
            // distance. At least two rows are needed, or the divisor is zero.
            b.Vertex(
                n * radius + Vector3(0, offset, 0), n,
                {static_cast<float>(i) / kRingSegments, 1.0f - static_cast<float>(j) / (rows.size() - 1)});
        }
    }
    for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
        for (int i = 0; i < kRingSegments; ++i) {
            // Rows are 25 vertices apart: for j = 1 and i = 2 the corners are 27, 28, 53 and 52
            // past first. In a row with theta 0 the first two coincide, so that half of the quad
            // has no area and is dropped.
            int a = first + static_cast<int>(j) * perRow + i;
            b.Quad(a, a + 1, a + 1 + perRow, a + perRow);
        }
    }
}

void Ring(Builder& b, float y, float radius, Vector3 normal, bool side) {
    // Side rings point outwards; cap rings share the cap's normal and a centre vertex.
    const int first = static_cast<int>(b.positions.size());
    // The last vertex repeats the first one's place, so side textures can end at u = 1 and the
    // cap's fan closes without wrapping its indices.
    for (int i = 0; i <= kRingSegments; ++i) {
        float phi = glm::two_pi<float>() * i / kRingSegments;
        Vector3 out(std::cos(phi), 0, std::sin(phi));
        Vector2 t = side ? Vector2(static_cast<float>(i) / kRingSegments, y > 0 ? 1.0f : 0.0f)
                         : Vector2(0.5f + out.x * 0.5f, 0.5f + out.z * 0.5f);
        b.Vertex(out * radius + Vector3(0, y, 0), side ? out : normal, t);
    }
    if (!side) {
        // A cap is a fan of 24 triangles round this vertex, with the texture's inscribed circle
        // laid over the disc.
        int centre = b.Vertex({0, y, 0}, normal, {0.5f, 0.5f});
        for (int i = 0; i < kRingSegments; ++i) b.Triangle(centre, first + i, first + i + 1);
    }
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CreateBox() {
    Builder b;
    const Vector3 faces[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 n : faces) {
        // The top and bottom faces need another direction, because one parallel to the normal
        // would make the cross product zero. For n = (1, 0, 0), v is (0, 1, 0) and u is (0, 0, 1).
        Vector3 v = std::abs(n.y) > 0 ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 u = glm::cross(n, v);
        Vector3 c = n * 0.5f;
        u *= 0.5f;
        v *= 0.5f;
        // Each face has its own four vertices, 24 in all, so the normals stay flat and the edges
        // sharp.
        int p0 = b.Vertex(c - u - v, n, {0, 0});
        int p1 = b.Vertex(c - u + v, n, {0, 1});
        int p2 = b.Vertex(c + u + v, n, {1, 1});
        int p3 = b.Vertex(c + u - v, n, {1, 0});
        b.Quad(p0, p1, p2, p3);
    }
    return b.Build("Cube");
}

std::shared_ptr<Mesh> Mesh::CreatePlane() {
    Builder b;
    constexpr int cells = 10;  // one-metre cells
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            b.Vertex({i - cells * 0.5f, 0, j - cells * 0.5f}, {0, 1, 0},
                     {static_cast<float>(i) / cells, static_cast<float>(j) / cells});
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            // A row holds 11 vertices for 10 cells: for j = 1 and i = 2 the corners are 13, 24, 25
            // and 14.
            int a = j * (cells + 1) + i;
            b.Quad(a, a + cells + 1, a + cells + 2, a + 1);
        }
    }
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Mesh::CreateSphere() {
    Builder b;
    std::vector<std::pair<float, float>> rows;
    // No row is shifted, so 17 rows from angle 0 to pi give a plain ball.
    for (int j = 0; j <= kLatitudeRows; ++j) rows.emplace_back(glm::pi<float>() * j / kLatitudeRows, 0.0f);
    Revolve(b, rows, 0.5f);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Mesh::CreateCapsule() {
    // Two hemispheres of radius 0.5 whose centres stand 1 m apart; the doubled equator row
    // between them makes the straight side.
    Builder b;
    std::vector<std::pair<float, float>> rows;
    for (int j = 0; j <= kLatitudeRows / 2; ++j)
        rows.emplace_back(glm::pi<float>() * j / kLatitudeRows, 0.5f);
    // Row 8 appears in both loops, at heights 0.5 and -0.5. With the poles at 1 and -1 the capsule
    // is 2 m tall.
    for (int j = kLatitudeRows / 2; j <= kLatitudeRows; ++j)
        rows.emplace_back(glm::pi<float>() * j / kLatitudeRows, -0.5f);
    Revolve(b, rows, 0.5f);
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> Mesh::CreateCylinder() {
    Builder b;
    const int bottom = static_cast<int>(b.positions.size());
    Ring(b, -1, 0.5f, {}, true);
    const int top = static_cast<int>(b.positions.size());
    Ring(b, 1, 0.5f, {}, true);
    // Joins the two side rings, which start at 0 and 25. The caps then add rim vertices of their
    // own, because their normals point up or down rather than outwards.
    for (int i = 0; i < kRingSegments; ++i) b.Quad(bottom + i, top + i, top + i + 1, bottom + i + 1);
    Ring(b, 1, 0.5f, {0, 1, 0}, false);
    Ring(b, -1, 0.5f, {0, -1, 0}, false);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(std::string_view kind) {
    if (kind.starts_with(kPrimitivePrefix)) kind.remove_prefix(kPrimitivePrefix.size());
    if (kind == "box" || kind == "cube") return CreateBox();
    if (kind == "plane") return CreatePlane();
    if (kind == "sphere") return CreateSphere();
    if (kind == "capsule") return CreateCapsule();
    if (kind == "cylinder") return CreateCylinder();
    return nullptr;
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view kind) {
    if (kind.starts_with(kPrimitivePrefix)) kind.remove_prefix(kPrimitivePrefix.size());
    constexpr std::string_view kinds[] = {"box", "cube", "plane", "sphere", "capsule", "cylinder"};
    // Unknown kinds end here without reaching the asset cache. A kind added to CreatePrimitive
    // must be listed here too, or this returns null for it.
    if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) return nullptr;
    // Code may ask for a primitive before the render loaders are registered, so they are
    // registered on demand.
    if (!Assets::HasLoader(std::type_index(typeid(Mesh)))) RegisterRenderAssetLoaders();
    std::string error;
    // The prefix is put back after being stripped, so "box" and "primitive:box" ask for the same
    // asset path.
    return Assets::Load<Mesh>(std::string(kPrimitivePrefix) + std::string(kind), error);
}

}  // namespace hh
