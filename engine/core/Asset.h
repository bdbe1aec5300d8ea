#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace hh {

// Something loaded from content/ by its content path ("sounds/scream.wav"), loaded once and shared.
class Asset {
public:
    virtual ~Asset() = default;
    std::string path;  // the content path it was loaded from; empty for assets made in code
};

// The asset loaders, one per asset kind, and the cache of what they loaded. Loaders are registered
// by the engine folder that owns the kind (sounds by audio, materials by render, ...).
class Assets {
public:
    // Loads the file at `fullPath`; on failure returns nullptr and says why in `error`.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& fullPath, std::string& error)>;

    static void SetContentRoot(std::string root);
    static const std::string& ContentRoot();

    template <class T>
    static void RegisterLoader(Loader loader) {
        RegisterLoader(std::type_index(typeid(T)), std::move(loader));
    }
    static void RegisterLoader(std::type_index kind, Loader loader);
    [[nodiscard]] static bool HasLoader(std::type_index kind);

    // The asset of that kind at the content path, loaded on first use. Null with `error` set
    // when there is no loader for the kind, no such file, or the file is bad.
    static std::shared_ptr<Asset> Load(std::type_index kind, std::string_view contentPath,
                                       std::string& error);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view contentPath, std::string& error) {
        return std::dynamic_pointer_cast<T>(Load(std::type_index(typeid(T)), contentPath, error));
    }

    // Forgets everything loaded (a runtime start); loaders stay.
    static void ClearCache();
};

}  // namespace hh
