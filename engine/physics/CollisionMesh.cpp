/*
 * Reads a triangle mesh from JSON and checks that its indices can be followed without leaving the
 * vertex list. Load goes from text to document to mesh, and the first failure sets the error and
 * returns null, so a half-read mesh never gets out.
 */
#include "engine/physics/CollisionMesh.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonReader.h"

namespace hh {

std::string CollisionMesh::Validate() const {
    if (triangles.size() % 3 != 0) return "the triangle list does not hold whole triangles";
    // With 4 vertices, 0 to 3 pass and 4 is reported; the sign is tested before the cast to an
    // unsigned type.
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
            return "triangle index " + std::to_string(i) + " names no vertex";
    return {};
}

std::shared_ptr<Asset> CollisionMesh::Load(const std::string& fullPath, std::string& error) {
    std::ifstream in(fullPath);
    if (!in) {
        error = "cannot open " + fullPath;
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = ParseJson(text.str());
    } catch (const Json::parse_error& e) {
        error = std::string("not a JSON object: ") + e.what();
        return nullptr;
    }
    // value() below throws on anything but an object, so this comes first.
    if (!doc.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto mesh = std::make_shared<CollisionMesh>();
    // A missing key counts as an empty array, so {} loads as a mesh without triangles.
    const auto& v = doc.value("vertices", nlohmann::json::array());
    const auto& t = doc.value("triangles", nlohmann::json::array());
    if (!v.is_array() || !t.is_array()) {
        error = "\"vertices\" and \"triangles\" must be arrays";
        return nullptr;
    }
    for (const auto& p : v) {
        // The size is tested before p[0] to p[2] are read.
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
            error = "each vertex must be [x, y, z]";
            return nullptr;
        }
        mesh->vertices.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
    for (const auto& i : t) {
        if (!i.is_number_integer()) {
            error = "triangle indices must be integers";
            return nullptr;
        }
        mesh->triangles.push_back(i.get<int>());
    }
    if (std::string why = mesh->Validate(); !why.empty()) {
        error = why;
        return nullptr;
    }
    return mesh;
}

}  // namespace hh
