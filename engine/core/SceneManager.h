#pragma once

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

    // Game code: requests taking effect at the end of the frame.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static AsyncOperationPtr LoadSceneAsync(std::string_view name);
    static AsyncOperationPtr LoadSceneAsync(int buildIndex);
    static Scene& GetActiveScene();

    // Loads at once (tests, the drive protocol, the program's start). False, with the message in
    // `error`, when the scene cannot be loaded; the running game is then unchanged.
    bool LoadNow(std::string_view name, std::string& error);
    bool LoadNowByIndex(int buildIndex, std::string& error);
    bool LoadFileNow(const std::string& path, std::string& error);

private:
    struct Impl;
    Runtime& runtime_;
    BuildSettings build_;
    std::string contentDir_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hh
