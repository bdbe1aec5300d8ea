/*
 * Keeps one process-wide table of loaders by asset kind and one cache of assets by kind and
 * content path. A load answers from the cache first; otherwise it finds the loader, checks the
 * path, joins it to the root and stores the result. There is no lock around this state.
 */
#include "engine/core/Asset.h"

#include <filesystem>

namespace hh {
namespace {

struct AssetState {
    std::string root = ".";
    std::map<std::type_index, Assets::Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
};

AssetState& State() {
    static AssetState state;
    return state;
}

}  // namespace

void Assets::SetContentRoot(std::string root) {
    State().root = std::move(root);
}
const std::string& Assets::ContentRoot() {
    return State().root;
}

void Assets::RegisterLoader(std::type_index kind, Loader loader) {
    State().loaders[kind] = std::move(loader);
}

bool Assets::HasLoader(std::type_index kind) {
    return State().loaders.count(kind) > 0;
}

std::shared_ptr<Asset> Assets::Load(std::type_index kind, std::string_view contentPath, std::string& error) {
    auto& s = State();
    // The path is keyed as written, so "a.wav" and "./a.wav" are two entries.
    auto key = std::make_pair(kind, std::string(contentPath));
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(kind);
    if (loader == s.loaders.end()) {
        error = "no loader for this kind of asset";
        return nullptr;
    }
    // Content paths are relative and stay inside the content folder.
    std::filesystem::path relative(contentPath);
    // Normalizing first turns "a/../b.wav" into "b.wav", which passes, and "a/../../b.wav" into
    // "../b.wav", which is refused.
    if (relative.is_absolute() || relative.lexically_normal().string().starts_with("..")) {
        error = "asset path must be relative to the content folder";
        return nullptr;
    }
    std::string full = (std::filesystem::path(s.root) / relative).string();
    auto asset = loader->second(full, error);
    // A failure is not cached, so the next request tries the file again.
    if (!asset) return nullptr;
    asset->path = std::string(contentPath);
    s.cache.emplace(std::move(key), asset);
    return asset;
}

void Assets::ClearCache() {
    State().cache.clear();
}

}  // namespace hh
