#include "app/EngineSetup.h"

#include <filesystem>

#include "app/DemoBeacon.h"
#include "app/DemoCountdown.h"
#include "app/DriveProbe.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavBakeCache.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/platform/Application.h"
#include "game/RegisterGame.h"

namespace hh::app {

namespace {
void RegisterProgramTypes(TypeRegistry& r) {
    r.Add<DriveProbe>("DriveProbe");
    r.Add<DemoCountdown>("DemoCountdown");
    r.Add<DemoBeacon>("DemoBeacon");
}
}  // namespace

void RegisterAllTypes(TypeRegistry& registry) {
    RegisterEverything(registry);
    RegisterProgramTypes(registry);
}

bool SetUpEngine(Runtime& runtime, const std::string& contentDir, std::string& error) {
    RegisterAllTypes(TypeRegistry::Instance());
    // The navigation world listens for scene loads to bake their mesh; made before the first load
    // so that no agent waking in it makes (and bakes) the world a second time.
    runtime.Get<NavMeshWorld>();
    return runtime.Get<SceneManager>().Configure(contentDir, error);
}

DataFolder::DataFolder(const std::string& dataDir) {
    Application::SetPersistentDataPath(dataDir);
    // Baked navigation meshes are kept there, so that a later launch loads them instead.
    NavBakeCache::SetFolder(dataDir);
    if (dataDir.empty()) {
        Prefs::OpenInMemory();
        return;
    }
    // Prefs would make the folder too, but the log file is opened first so that a store that
    // cannot be opened is reported in it.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!LogSinks::SetFile((std::filesystem::path(dataDir) / "hushhouse.log").string()))
        Log("cannot write the log file in " + dataDir);
    Prefs::Open(dataDir);
}

DataFolder::~DataFolder() {
    Application::SetPersistentDataPath("");
    NavBakeCache::SetFolder("");
    Prefs::Close();
    LogSinks::SetFile("");
}

}  // namespace hh::app
