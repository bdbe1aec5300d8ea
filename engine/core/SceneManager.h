#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Runtime.h"
#include "engine/core/Value.h"

namespace hh {

// The game's build list and settings (content/build.json): scenes in build order and named
// settings (web page addresses, ad network ids and keys) that components read.
struct BuildSettings {
    std::vector<std::string> scenes;  // scene names in build order; position 0 is the first scene
    Json settings = Json::object();

    // Reads build.json's text: {"scenes": [names], "settings": {...}}. False, with `error`, when it
    // is not of that form.
    static bool Parse(std::string_view text, const std::string& label, BuildSettings& out,
                      std::string& error);

    [[nodiscard]] int IndexOf(std::string_view sceneName) const;
    // A setting by "/"-separated key ("urls/privacyPolicy"), or null.
    [[nodiscard]] const Json* Setting(std::string_view key) const;
    [[nodiscard]] std::string SettingString(std::string_view key, std::string_view fallback = {}) const;
};

// Loads scenes from content/scenes/ by name, build position or file. A requested load happens at
// the end of the frame; an asynchronous one reports done a frame or more later. A load that fails
// logs one line naming the file, the object path and the field, and leaves the game as it was.
class SceneManager : public Subsystem {
public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager() override;

    // The current runtime's scene manager.
    static SceneManager& Instance();

    // Reads <contentDir>/build.json and points assets at <contentDir>. False, with `error`, when
    // the file is missing or bad.
    bool Configure(const std::string& contentDir, std::string& error);
    [[nodiscard]] const BuildSettings& build() const { return build_; }
    [[nodiscard]] const std::string& contentDir() const { return contentDir_; }

    // Game code: requests taking effect at the end of the frame. The last request of a frame wins;
    // the operations of those it replaced report done with it. A bad build position or an unknown
    // name logs one line and changes nothing (its operation is done at once). An operation whose
    // `allowSceneActivation` is false holds the load back until it is set.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static AsyncOperationPtr LoadSceneAsync(std::string_view name);
    static AsyncOperationPtr LoadSceneAsync(int buildIndex);
    static Scene& GetActiveScene();

    // Loads at once (tests, the drive protocol, the program's start), never from inside a frame.
    // False, with the message in `error`, when the scene cannot be loaded; the running game is then
    // unchanged. A name needs no place in the build list (its position is then -1); a file is
    // named after its "name" key or its stem.
    bool LoadNow(std::string_view name, std::string& error);
    bool LoadNowByIndex(int buildIndex, std::string& error);
    bool LoadFileNow(const std::string& path, std::string& error);

    // The "settings" of the active scene's file (navigation's agent size, a level's numbers), an
    // empty object when it has none.
    [[nodiscard]] const Json& sceneSettings() const;
    // The file a scene name stands for: <contentDir>/scenes/<name>.json.
    [[nodiscard]] std::string ScenePath(std::string_view name) const;
    // A template file ("templates/bullet.json") built into the template store on first use, for
    // code that clones it; null with `error` when it cannot be built.
    SceneObject* Template(std::string_view contentPath, std::string& error);
    // Calls `listener` after every successful load, once the new scene's objects have had Awake and
    // OnEnable and before any Start (a navigation bake). Returns an id for RemoveLoadListener.
    int AddLoadListener(std::function<void(Scene&)> listener);
    void RemoveLoadListener(int id);
    // A load requested with LoadScene or LoadSceneAsync is waiting for the end of a frame.
    [[nodiscard]] bool loadPending() const;

private:
    struct Impl;
    AsyncOperationPtr Request(std::string name, int buildIndex, bool async);
    AsyncOperationPtr RequestIndex(int buildIndex, bool async);
    AsyncOperationPtr RequestName(std::string_view name, bool async);
    void RunEndOfFrame();
    bool Perform(const std::string& name, int buildIndex, const std::string& path, std::string& error);

    Runtime& runtime_;
    BuildSettings build_;
    std::string contentDir_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hh
