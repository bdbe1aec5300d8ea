/*
 * Turns scene names, build positions and file paths into live scenes, either at once or at the end
 * of the frame. Requests from game code are checked first and then kept in a single pending slot,
 * which RunEndOfFrame empties; the immediate loads refuse to run inside a frame. Both routes meet
 * in Perform, which builds the scene, publishes its settings, swaps it into the runtime and then
 * tells the listeners. Until Configure has read the build settings the build list is empty, so no
 * build position is valid.
 */
#include "engine/core/SceneManager.h"

#include <filesystem>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneLoader.h"

namespace hh {

// There is room for one pending load, so a later request replaces an earlier one instead of
// queueing behind it.
struct SceneManager::Impl {
    // A load waiting for the end of a frame.
    struct Request {
        std::string name;
        int buildIndex = -1;
        // Operations still waiting for this load, including those taken over from requests it
        // replaced.
        std::vector<AsyncOperationPtr> operations;
    };
    std::optional<Request> pending;
    int systemId = 0;
    // Lent to each short-lived SceneLoader, so templates outlast the load that first built them.
    TemplateCache templates;
    Json sceneSettings = Json::object();
    // Listeners run in the order they were added. Ids are not reused, so removing a stale id does
    // nothing.
    std::vector<std::pair<int, std::function<void(Scene&)>>> listeners;
    int nextListenerId = 1;
};

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime), contentDir_(Assets::ContentRoot()), impl_(std::make_unique<Impl>()) {
    // The callback captures this, so the system must not outlive the manager; the destructor
    // removes it by the saved id.
    impl_->systemId = runtime_.AddSystem(FramePhase::EndOfFrame, [this] { RunEndOfFrame(); });
}

SceneManager::~SceneManager() {
    runtime_.RemoveSystem(impl_->systemId);
}

SceneManager& SceneManager::Instance() {
    return Runtime::Current().Get<SceneManager>();
}

bool SceneManager::Configure(const std::string& contentDir, std::string& error) {
    // Templates are keyed by content path, and the same path under another folder means another
    // file.
    if (contentDir != contentDir_) impl_->templates.clear();
    contentDir_ = contentDir;
    Assets::SetContentRoot(contentDir);
    // Emptied before reading, so a missing file cannot leave the previous scenes and settings in
    // force. The new content folder stays set even then.
    build_ = BuildSettings{};
    std::string path = (std::filesystem::path(contentDir) / "build.json").string();
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = path + ": cannot read the build settings";
        return false;
    }
    return BuildSettings::Parse(text, "build.json", build_, error);
}

std::string SceneManager::ScenePath(std::string_view name) const {
    return (std::filesystem::path(contentDir_) / "scenes" / (std::string(name) + ".json")).string();
}

const Json& SceneManager::sceneSettings() const {
    return impl_->sceneSettings;
}

bool SceneManager::loadPending() const {
    return impl_->pending.has_value();
}

SceneObject* SceneManager::Template(std::string_view contentPath, std::string& error) {
    SceneLoader loader(runtime_, contentDir_, impl_->templates);
    return loader.Template(contentPath, error);
}

int SceneManager::AddLoadListener(std::function<void(Scene&)> listener) {
    int id = impl_->nextListenerId++;
    impl_->listeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveLoadListener(int id) {
    std::erase_if(impl_->listeners, [id](const auto& l) { return l.first == id; });
}

// ---------------------------------------------------------------------------------------------
// Requests from game code

void SceneManager::LoadScene(std::string_view name) {
    Instance().RequestName(name, false);
}

void SceneManager::LoadScene(int buildIndex) {
    Instance().RequestIndex(buildIndex, false);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name) {
    return Instance().RequestName(name, true);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex) {
    return Instance().RequestIndex(buildIndex, true);
}

Scene& SceneManager::GetActiveScene() {
    return Runtime::Current().activeScene();
}

namespace {
// An asynchronous caller gets an operation that is already complete, so code waiting on it does
// not wait forever. A plain load has nobody waiting and gets null.
AsyncOperationPtr Refused(bool async) {
    if (!async) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->Complete();
    return op;
}
}  // namespace

AsyncOperationPtr SceneManager::RequestIndex(int buildIndex, bool async) {
    // With three scenes listed, positions 0 to 2 pass while -1 and 3 are refused.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.scenes.size())) {
        Log("SceneManager: no scene at build position " + std::to_string(buildIndex) + " (the build lists " +
            std::to_string(build_.scenes.size()) + ")");
        return Refused(async);
    }
    return Request(build_.scenes[static_cast<std::size_t>(buildIndex)], buildIndex, async);
}

AsyncOperationPtr SceneManager::RequestName(std::string_view name, bool async) {
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing, so an unreadable path
    // is refused like a missing one.
    if (name.empty() || !std::filesystem::is_regular_file(ScenePath(name), ec)) {
        Log("SceneManager: no scene named \"" + std::string(name) + "\" (no file scenes/" +
            std::string(name) + ".json)");
        return Refused(async);
    }
    return Request(std::string(name), build_.IndexOf(name), async);
}

AsyncOperationPtr SceneManager::Request(std::string name, int buildIndex, bool async) {
    Impl::Request request{std::move(name), buildIndex, {}};
    // If A and then B are requested asynchronously in one frame, only B loads, but its request
    // carries both operations and both complete with it. Without this move, whoever waits on A
    // would never be released. An operation taken over this way can still hold the load back.
    if (impl_->pending) request.operations = std::move(impl_->pending->operations);
    AsyncOperationPtr op;
    if (async) {
        op = std::make_shared<AsyncOperation>();
        request.operations.push_back(op);
    }
    impl_->pending = std::move(request);
    return op;
}

void SceneManager::RunEndOfFrame() {
    if (!impl_->pending) return;
    for (const auto& op : impl_->pending->operations) {
        // One operation that withholds activation keeps the whole request pending, and the check
        // is repeated at the next frame's end. A request without operations goes straight on.
        if (!op->allowSceneActivation) {
            op->SetProgress(0.9f);
            return;
        }
    }
    // Taken out first: a hook run by the load may ask for another, which waits for the next frame.
    Impl::Request request = std::move(*impl_->pending);
    impl_->pending.reset();
    std::string error;
    if (!Perform(request.name, request.buildIndex, ScenePath(request.name), error)) Log(error);
    // Completed after a failed load too, so waiting code resumes either way; by now a successful
    // load has swapped its scene in and called the listeners.
    for (const auto& op : request.operations) op->Complete();
}

// ---------------------------------------------------------------------------------------------
// Loading

namespace {
// Swapping scenes in the middle of a frame would pull objects out from under the walk in progress.
bool RefusedInsideFrame(const Runtime& runtime, std::string& error) {
    if (!runtime.insideFrame()) return false;
    error = "a scene cannot be loaded at once inside a frame; use SceneManager::LoadScene";
    return true;
}
}  // namespace

bool SceneManager::LoadNow(std::string_view name, std::string& error) {
    if (RefusedInsideFrame(runtime_, error)) return false;
    std::string path = ScenePath(name);
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(path, ec)) {
        error =
            "no scene named \"" + std::string(name) + "\" (no file scenes/" + std::string(name) + ".json)";
        return false;
    }
    return Perform(std::string(name), build_.IndexOf(name), path, error);
}

bool SceneManager::LoadNowByIndex(int buildIndex, std::string& error) {
    if (RefusedInsideFrame(runtime_, error)) return false;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.scenes.size())) {
        error = "no scene at build position " + std::to_string(buildIndex) + " (the build lists " +
                std::to_string(build_.scenes.size()) + ")";
        return false;
    }
    const std::string& name = build_.scenes[static_cast<std::size_t>(buildIndex)];
    return Perform(name, buildIndex, ScenePath(name), error);
}

bool SceneManager::LoadFileNow(const std::string& path, std::string& error) {
    if (RefusedInsideFrame(runtime_, error)) return false;
    // A file that is one of the build's scenes loads as that scene, with its position.
    std::string stem = std::filesystem::path(path).stem().string();
    int buildIndex = build_.IndexOf(stem);
    std::error_code ec;
    // A matching stem is not enough: a file "door.json" outside the scenes folder must not take
    // the position of the build's "door". When the two paths cannot be compared, the result is
    // false and the file counts as outside the build.
    if (buildIndex >= 0 && !std::filesystem::equivalent(path, ScenePath(stem), ec)) buildIndex = -1;
    // An empty name makes the loader use the file's own "name" key or its stem.
    return Perform(buildIndex >= 0 ? stem : std::string(), buildIndex, path, error);
}

bool SceneManager::Perform(const std::string& name, int buildIndex, const std::string& path,
                           std::string& error) {
    SceneLoader loader(runtime_, contentDir_, impl_->templates);
    SceneLoader::Result result = loader.LoadFile(path, name, buildIndex);
    // Nothing of the running game has been touched yet, so returning here leaves the active scene
    // and its settings as they were.
    if (!result.scene) {
        error = "Cannot load scene: " + result.error;
        return false;
    }
    // Taken before the pointer is moved away; the scene object itself stays where it is, so the
    // listeners can still be given it.
    Scene& scene = *result.scene;
    // Settings first, so that the new scene's Awake can read them.
    impl_->sceneSettings = std::move(result.settings);
    runtime_.SwapActiveScene(std::move(result.scene));
    // Iterates over a copy, so a listener may add or remove listeners during the loop; such a
    // change counts from the next load.
    auto listeners = impl_->listeners;
    for (auto& [id, listener] : listeners) {
        try {
            listener(scene);
        } catch (const std::exception& e) {
            Log(std::string("Exception in a scene load listener: ") + e.what());
        }
    }
    return true;
}

}  // namespace hh
