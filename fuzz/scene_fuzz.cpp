// Scene text as the loader reads it, with every engine type registered: parse, build (templates
// expanded from the content folder), then throw it away. Any input must end in a scene or one
// error message, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/RegisterEngine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hh::Runtime* runtime = [] {
        hh::TypeRegistry& registry = hh::TypeRegistry::Instance();
        hh::RegisterEngine(registry);
        return new hh::Runtime();
    }();
    static hh::TemplateCache templates;
    hh::SceneLoader loader(*runtime, HH_CONTENT_DIR, templates);
    hh::SceneLoader::Result result =
        loader.LoadText({reinterpret_cast<const char*>(data), size}, "fuzz.json", "", -1);
    if (result.scene) runtime->DestroySceneObjects(*result.scene);
    return 0;
}
