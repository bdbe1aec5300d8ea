#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Value.h"

namespace hh {

class Runtime;
class SceneObject;

// Templates used as field values, built into the runtime's template store once per content path
// and shared by every scene that names them, the way an asset is.
using TemplateCache = std::map<std::string, Ref<SceneObject>, std::less<>>;

// Builds scene files (docs/scene-format.md) into scene objects. A scene is built whole into a new
// scene that is not live, so no hook runs until the caller swaps it in; template instances are
// expanded in place, field values are read after every object of the file exists, so references
// may point forward. Any error throws nothing: the result carries one message naming the file, the
// object path, the component and the field, and everything built for the failed load is gone
// (template-store objects included).
class SceneLoader {
public:
    struct Result {
        std::unique_ptr<Scene> scene;  // null when the load failed
        Json settings = Json::object();
        std::string error;
    };

    // `contentDir` is where template paths ("templates/door.json") are found.
    SceneLoader(Runtime& runtime, std::string contentDir, TemplateCache& templates);

    // The scene file at `path` (a full path), named `sceneName` (the file's "name" or its stem when
    // empty) at build position `buildIndex`.
    Result LoadFile(const std::string& path, std::string sceneName, int buildIndex);
    // The same from text in memory; `fileLabel` names it in messages.
    Result LoadText(std::string_view text, const std::string& fileLabel, std::string sceneName,
                    int buildIndex);

    // A template file in the template store, built on first use. Null with `error` when it cannot
    // be built.
    SceneObject* Template(std::string_view contentPath, std::string& error);

    // How a file is named in messages: relative to the content folder when inside it.
    [[nodiscard]] std::string Label(const std::string& path) const;

private:
    Runtime& runtime_;
    std::string contentDir_;
    TemplateCache& templates_;
};

}  // namespace hh
