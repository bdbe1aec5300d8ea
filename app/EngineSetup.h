#pragma once

#include <string>

namespace hh {
class Runtime;
class TypeRegistry;
}  // namespace hh

namespace hh::app {

// Adds every component type the program knows to the registry: the engine's, the kits', the
// game's and the program's own. Each folder contributes one Register* call here. Calling it again
// changes nothing.
void RegisterAllTypes(TypeRegistry& registry);

// Makes a new runtime ready to run the game: every type registered, the engine subsystems that
// need setting up before a scene loads, and the scene manager pointed at `contentDir`. False, with
// the reason, when the build settings (build.json) cannot be read; the runtime still works then,
// and scenes load by name or file, but not by build position.
bool SetUpEngine(Runtime& runtime, const std::string& contentDir, std::string& error);

// The data folder for one run, open from construction to destruction (creating it): preferences
// in <dataDir>/prefs.sqlite3 and the log appended to <dataDir>/hushhouse.log; it is
// Application::persistentDataPath meanwhile. An empty `dataDir` gives preferences in memory and no
// log file.
class DataFolder {
public:
    explicit DataFolder(const std::string& dataDir);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
};

}  // namespace hh::app
