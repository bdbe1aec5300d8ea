/*
 * Turns asset files into objects by registering one loader per asset type with Assets. A loader
 * gets a full path and an error string, and a null result means failure. JSON assets share one
 * route: ReadJsonFile parses the file, then LoadJsonAsset hands the result to the type's FromJson
 * and fills in a missing name. Images and built-in primitive meshes branch off before that route.
 */
#include "engine/render/RenderAssets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Asset.h"
#include "engine/core/JsonReader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/TerrainData.h"
#include "engine/render/Texture2D.h"

namespace hh {
namespace {

bool IsImageFile(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // non-ASCII bytes become where char is signed.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga" || ext == ".bmp";
}

// Reads a JSON asset file and hands it to `fromJson`, naming the result after the file when the
// file gives no name of its own.
template <class A, class F>
std::shared_ptr<Asset> LoadJsonAsset(const std::string& fullPath, std::string& error, F fromJson) {
    Json json;
    if (!ReadJsonFile(fullPath, json, error)) return nullptr;
    std::shared_ptr<A> asset = fromJson(json, error);
    // Types without a name member drop this step at compile time. For the others, a file rock.json
    // that gives no name yields an asset called "rock".
    if constexpr (requires { asset->name; }) {
        if (asset && asset->name.empty()) asset->name = std::filesystem::path(fullPath).stem().string();
    }
    return asset;
}

}  // namespace

bool ReadJsonFile(const std::string& fullPath, Json& out, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "no such file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // out is assigned only once parsing has succeeded, so after a parse error it still holds what
    // the caller put there.
    try {
        out = ParseJson(text.str());
    } catch (const Json::parse_error& e) {
        error = e.what();
        return false;
    }
    return true;
}

void RegisterRenderAssetLoaders() {
    Assets::RegisterLoader<Texture2D>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
            return Texture2D::LoadFile(fullPath, error);
        });
    Assets::RegisterLoader<Sprite>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
            // A sprite path may name an image directly or a JSON description, and the extension
            // decides. When the image fails to load, the message is the one left by
            // Texture2D::LoadFile.
            if (IsImageFile(fullPath)) {
                auto texture = Texture2D::LoadFile(fullPath, error);
                return texture ? Sprite::Create(std::move(texture)) : nullptr;
            }
            return LoadJsonAsset<Sprite>(fullPath, error, Sprite::FromJson);
        });
    Assets::RegisterLoader<Material>([](const std::string& fullPath, std::string& error) {
        return LoadJsonAsset<Material>(fullPath, error, Material::FromJson);
    });
    Assets::RegisterLoader<Mesh>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
            // Loaders receive a full path, so the prefix is looked for in its last component. A
            // primitive is built from that name alone and never reaches ReadJsonFile.
            std::string file = std::filesystem::path(fullPath).filename().string();
            if (file.starts_with(Mesh::kPrimitivePrefix)) {
                auto mesh = Mesh::CreatePrimitive(file);
                if (!mesh) error = "unknown primitive (box, plane, sphere, capsule, cylinder)";
                return mesh;
            }
            return LoadJsonAsset<Mesh>(fullPath, error, Mesh::FromJson);
        });
    Assets::RegisterLoader<TerrainData>([](const std::string& fullPath, std::string& error) {
        return LoadJsonAsset<TerrainData>(fullPath, error, TerrainData::FromJson);
    });
}

}  // namespace hh
