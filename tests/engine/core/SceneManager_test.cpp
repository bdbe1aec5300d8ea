/*
 * Drives scene loading along its two routes: requests such as LoadScene, which take effect at the
 * end of the frame that world.Step() runs, and the LoadNow calls, which swap the scene before they
 * return. The fixture gives each test its own world and configures the shared manager from the
 * fixture folder. LoadProbe components named in the scene files append to g_events, and the tests
 * read the order of waking, starting and destroying from that list. Since the manager and g_events
 * are shared, SetUp configures the one and clears the other before each test body.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Joined to the macro by literal concatenation, so HH_SOURCE_ROOT has to be a string literal. The
// scene files sit one level further down, in "scenes".
const std::string kContent = HH_SOURCE_ROOT "/tests/fixtures/scenes";

// Global because the scene loader creates the probes by type name, which leaves a test no chance
// to hand them a list. Entries pile up over several loads within one test.
std::vector<std::string> g_events;

// Writes "<object path>.<hook>" for the hooks of a load.
class LoadProbe : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // The path is built when the hook runs, so OnDestroy still needs the object's parents in
    // place: a later test expects "Menu/Button.OnDestroy" and not just "Button".
    void Note(const char* hook) { g_events.push_back(gameObject().Path() + "." + hook); }
};

// State that must survive a load on a kept object.
class Tally : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

// Awaits an asynchronous load of build position 1 from a routine, then says which scene is active.
class AsyncLoader : public Component {
public:
    void Start() override { StartRoutine(LoadNext()); }
    Routine LoadNext() {
        operation = SceneManager::LoadSceneAsync(1);
        // Taken before the routine suspends, so it shows the state of the operation while the load
        // is still only queued.
        doneRightAfterRequest = operation->isDone();
        // The routine belongs to this component, so the object has to be kept across the load for
        // the code below to run.
        co_await operation;
        Log("after load: " + SceneManager::GetActiveScene().name);
    }
    AsyncOperationPtr operation;
    // Starts as true so that a Start that never ran fails the test's EXPECT_FALSE instead of
    // passing it.
    bool doneRightAfterRequest = true;
};

class SceneManagerTest : public ::testing::Test {
protected:
    // The probe has to be registered before a scene is loaded, since scene files refer to
    // components by name. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        TypeRegistry::Instance().Add<LoadProbe>("LoadProbe");
        g_events.clear();
        std::string error;
        ASSERT_TRUE(scenes().Configure(kContent, error)) << error;
    }
    SceneManager& scenes() { return SceneManager::Instance(); }
    Scene& active() { return world.runtime().activeScene(); }

    test::World world;
};

TEST_F(SceneManagerTest, BuildSettingsListScenesInOrderAndAnswerSettingsByPath) {
    const BuildSettings& build = scenes().build();
    EXPECT_EQ(build.scenes, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(build.IndexOf("Beta"), 1);
    // A name the build doesn't list gives -1, the same value a scene loaded from outside the build
    // carries as its buildIndex.
    EXPECT_EQ(build.IndexOf("Gamma"), -1);
    EXPECT_EQ(build.SettingString("urls/privacyPolicy"), "https://example.com/privacy");
    EXPECT_EQ(build.SettingString("urls/missing", "none"), "none");
    // An ASSERT, because the next check dereferences the pointer.
    ASSERT_NE(build.Setting("ads/retries"), nullptr);
    EXPECT_EQ(*build.Setting("ads/retries"), 2);
    // "ads/retries" holds the number 2, which has nothing beneath it. Asking one level deeper
    // gives null, as a missing key would.
    EXPECT_EQ(build.Setting("ads/retries/deeper"), nullptr);
}

TEST_F(SceneManagerTest, BadBuildFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    // In the first row the column counts from 1: the comma after "A" is character 16, and the
    // bracket that may not follow it is character 17.
    const Case cases[] = {
        {"{\"scenes\": [\"A\",]}", "build.json: JSON syntax error at line 1, column 17"},
        {"{\"scenes\": \"A\"}", "\"scenes\" must be an array"},
        {"{\"scenes\": [3]}", "holds 3, not a scene name"},
        {"{\"settings\": []}", "\"settings\" must be an object"},
        {"{\"levels\": []}", "unknown key \"levels\""},
    };
    auto dir = std::filesystem::temp_directory_path() / "hh_build_settings";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Configure opens the file.
        std::ofstream((dir / "build.json").string()) << c.text;
        std::string error;
        EXPECT_FALSE(scenes().Configure(dir.string(), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // SetUp had already configured two scenes, so an empty list shows that a refused file also
        // drops the earlier build.
        EXPECT_TRUE(scenes().build().scenes.empty());
    }
    // The folder stays while the file goes, which separates "cannot read" from the syntax and
    // content errors above.
    std::filesystem::remove(dir / "build.json");
    std::string error;
    EXPECT_FALSE(scenes().Configure(dir.string(), error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST_F(SceneManagerTest, LoadsTakeTheirNameAndBuildPosition) {
    struct Case {
        const char* how;
        std::function<bool(SceneManager&, std::string&)> load;
        const char* name;
        int buildIndex;
    };
    // The file name and the name inside it differ on purpose: the case expects "Outside", so the
    // name has to come from the JSON.
    auto outside = std::filesystem::temp_directory_path() / "Elsewhere.json";
    std::ofstream(outside.string()) << R"({"name": "Outside", "objects": []})";
    // The cases run one after another in the same world, and neighbouring rows expect different
    // names. A load that did nothing would therefore leave the previous name behind and fail.
    const Case cases[] = {
        {"by position", [](SceneManager& s, std::string& e) { return s.LoadNowByIndex(1, e); }, "Beta", 1},
        {"by name", [](SceneManager& s, std::string& e) { return s.LoadNow("Alpha", e); }, "Alpha", 0},
        {"by name outside the build", [](SceneManager& s, std::string& e) { return s.LoadNow("Extra", e); },
         "Extra", -1},
        {"a build scene by file",
         [](SceneManager& s, std::string& e) { return s.LoadFileNow(kContent + "/scenes/Beta.json", e); },
         "Beta", 1},
        {"a file outside the build",
         [&](SceneManager& s, std::string& e) { return s.LoadFileNow(outside.string(), e); }, "Outside", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::string error;
        EXPECT_TRUE(c.load(scenes(), error)) << error;
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.name);
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, c.buildIndex);
    }
    std::filesystem::remove(outside);
}

TEST_F(SceneManagerTest, RequestedLoadHappensAtTheEndOfTheFrameAndTheLastRequestWins) {
    SceneManager::LoadScene(0);
    SceneManager::LoadScene("Beta");
    EXPECT_TRUE(scenes().loadPending());
    // "Untitled" is the scene the world starts with; both requests so far have only been noted.
    EXPECT_EQ(active().name, "Untitled");
    world.Step();
    EXPECT_EQ(active().name, "Beta");
    EXPECT_FALSE(scenes().loadPending());
    // Alpha was never built, let alone woken.
    EXPECT_TRUE(
        std::none_of(g_events.begin(), g_events.end(), [](auto& e) { return e.starts_with("Menu"); }));
    // The value comes from the settings of the loaded scene. With the key missing, the fallback
    // 0.0 would fail the comparison.
    EXPECT_EQ(scenes().sceneSettings().value("agentRadius", 0.0), 0.4);
}

TEST_F(SceneManagerTest, BadRequestsLogOneLineAndChangeNothing) {
    struct Case {
        std::function<void()> request;
        const char* line;
    };
    // The requests fail at different depths: a position or name that is not there, or a scene file
    // that is found but has a bad object. The asynchronous one has to return an operation that is
    // already done, or a routine awaiting it would wait for a load that never comes.
    const Case cases[] = {
        {[] { SceneManager::LoadScene(2); },
         "SceneManager: no scene at build position 2 (the build lists 2)"},
        {[] { SceneManager::LoadScene(-1); }, "no scene at build position -1"},
        {[] { SceneManager::LoadScene("Gamma"); }, "SceneManager: no scene named \"Gamma\""},
        {[] { EXPECT_TRUE(SceneManager::LoadSceneAsync(7)->isDone()); }, "no scene at build position 7"},
        {[] { SceneManager::LoadScene("Broken"); }, "scenes/Broken.json: object \"Thing\""},
    };
    std::string error;
    ASSERT_TRUE(scenes().LoadNow("Alpha", error)) << error;
    world.Step();
    // Empties the log so that the count of one line below covers a single request.
    world.TakeLog();
    Scene* before = &active();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        c.request();
        // Steps even though the request has failed, so that a load queued by mistake would show up
        // in the checks below.
        world.Step();
        auto log = world.TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.line), std::string::npos) << log[0];
        // Compares addresses, not names: reloading Alpha would keep the name but still count as a
        // change.
        EXPECT_EQ(&active(), before);
        EXPECT_NE(world.runtime().FindByPath("Menu/Button"), nullptr);
    }
}

// Tries to load at once from inside a frame.
class EagerLoader : public Component {
public:
    // Update runs in the middle of world.Step(), where swapping the scene at once would pull
    // objects from under the running frame.
    void Update() override { loaded = SceneManager::Instance().LoadNow("Beta", error); }
    bool loaded = true;
    std::string error;
};

TEST_F(SceneManagerTest, LoadNowRefusesInsideAFrame) {
    auto& loader = world.Add<EagerLoader>(world.Create("Loader"));
    world.Step();
    EXPECT_FALSE(loader.loaded);
    EXPECT_NE(loader.error.find("inside a frame"), std::string::npos);
    EXPECT_EQ(active().name, "Untitled");
}

TEST_F(SceneManagerTest, LoadWakesTheWholeSceneBeforeAnyStart) {
    std::string error;
    ASSERT_TRUE(scenes().LoadNow("Beta", error)) << error;
    // Awake and OnEnable come in pairs, object by object, with the parent ahead of its child.
    // Comparing the full list also proves that no Start has run yet.
    const std::vector<std::string> woken = {"First.Awake",          "First.OnEnable", "First/Child.Awake",
                                            "First/Child.OnEnable", "Second.Awake",   "Second.OnEnable",
                                            "Second.Awake"};
    EXPECT_EQ(g_events, woken);  // the disabled one awakes without OnEnable; Hidden gets nothing
    world.Step();
    // Skips the seven waking entries, leaving what the first frame added. The disabled probe is
    // missing here too: it gets no Start.
    std::vector<std::string> started(g_events.begin() + static_cast<std::ptrdiff_t>(woken.size()),
                                     g_events.end());
    EXPECT_EQ(started, (std::vector<std::string>{"First.Start", "First/Child.Start", "Second.Start"}));
}

TEST_F(SceneManagerTest, KeptObjectsSurviveALoadWithTheirState) {
    std::string error;
    ASSERT_TRUE(scenes().LoadNow("Alpha", error)) << error;
    SceneObject& keeper = world.Create("Keeper");
    auto& tally = world.Add<Tally>(keeper);
    world.runtime().KeepAcrossLoads(keeper);
    // A Ref instead of a plain pointer, because it turns false once its object is destroyed and
    // can still be tested after the load.
    Ref<SceneObject> menu = world.runtime().FindByPath("Menu");
    world.Step(3);

    SceneManager::LoadScene(1);
    world.Step();
    EXPECT_FALSE(menu);
    EXPECT_EQ(world.runtime().FindByPath("Keeper"), &keeper);
    EXPECT_TRUE(keeper.activeInHierarchy());
    // Three frames before the request, plus the frame of the load itself: Update runs first and
    // the scene changes at the end, so 3 + 1 = 4.
    EXPECT_EQ(tally.updates, 4);
    world.Step();
    EXPECT_EQ(tally.updates, 5);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "Menu/Button.OnDestroy"), g_events.end());
}

TEST_F(SceneManagerTest, DestroyAskedForBeforeALoadAtOnceEndsWithTheOldScene) {
    SceneObject& doomed = world.Create("Doomed");
    world.Add<LoadProbe>(doomed);
    world.Step();
    // Only queues the destruction. The load that follows gets to the object first, and OnDestroy
    // still has to run exactly once.
    Destroy(&doomed);
    std::string error;
    ASSERT_TRUE(scenes().LoadNow("Extra", error)) << error;
    world.Step();  // the queued destroy must not reach the object the load already freed
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Doomed.OnDestroy"), 1);
    EXPECT_NE(world.runtime().FindByPath("Lone"), nullptr);
}

TEST_F(SceneManagerTest, RoutineAwaitsAnAsynchronousLoad) {
    SceneObject& keeper = world.Create("Keeper");
    auto& loader = world.Add<AsyncLoader>(keeper);
    world.runtime().KeepAcrossLoads(keeper);

    // Start, the request and the load all fall in this one frame, but the routine resumes only in
    // the next, hence the second Step before the log holds its line.
    world.Step();  // Start asks for the load; it happens at the end of this frame
    EXPECT_FALSE(loader.doneRightAfterRequest);
    ASSERT_TRUE(loader.operation);
    EXPECT_TRUE(loader.operation->isDone());
    EXPECT_EQ(active().name, "Beta");
    EXPECT_FALSE(world.LogHas("after load"));
    world.Step();
    EXPECT_TRUE(world.LogHas("after load: Beta"));
}

TEST_F(SceneManagerTest, AsynchronousLoadWaitsForSceneActivation) {
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Beta");
    op->allowSceneActivation = false;
    world.Step(3);
    EXPECT_FALSE(op->isDone());
    // Progress stops at 0.9 while activation is held back, and the operation isn't done until the
    // scene is swapped in.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(active().name, "Untitled");
    op->allowSceneActivation = true;
    world.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(active().name, "Beta");
}

TEST_F(SceneManagerTest, LoadListenersRunAfterWakingAndBeforeStart) {
    std::vector<std::string> seen;
    // Reads the last event at the moment of the call. Getting "Menu/Button.OnEnable" shows that
    // waking is over and that no Start has run.
    int id = scenes().AddLoadListener(
        [&](Scene& scene) { seen.push_back(scene.name + " after " + g_events.back()); });
    std::string error;
    ASSERT_TRUE(scenes().LoadNow("Alpha", error)) << error;
    scenes().RemoveLoadListener(id);
    ASSERT_TRUE(scenes().LoadNow("Beta", error)) << error;
    // A single entry: the load of Beta came after the listener was removed by its id.
    EXPECT_EQ(seen, (std::vector<std::string>{"Alpha after Menu/Button.OnEnable"}));
}

}  // namespace
}  // namespace hh
