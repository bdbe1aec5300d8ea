// The drive protocol, through the real program: every command's answer, input timing, the
// preferences across a restart, and a table of malformed requests that must each be answered.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/ProgramProcess.h"

namespace hh::test {
namespace {

using nlohmann::json;

// Gives each test its own child process and data folder, and talks to it one JSON line at a time.
// Ask returns the raw answer, for requests expected to fail; AskOk also checks that "ok" is true;
// Call wraps an operation of the DriveProbe component. No scene is loaded by SetUp, so a test that
// needs objects calls LoadTestScene first.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    // However a test left it, the program must end cleanly at the end of its input: a crash or a
    // sanitizer report in the child shows here.
    void TearDown() override { EXPECT_EQ(program_->Wait(), 0) << program_->ErrorOutput(); }

    // Also used in mid-test for a restart. The old process object is destroyed before the new one
    // is made, as both use the same data folder; the folder stays, which lets a test check what
    // outlives the program.
    void Start() {
        program_.reset();
        program_ = std::make_unique<ProgramProcess>(
            std::vector<std::string>{"drive", "--content", FixtureContent(), "--data-dir", data_.str()});
    }

    json Ask(const std::string& line) { return program_->Ask(line); }
    // An answer without "ok" counts as failed too, because value falls back to false. The check is
    // an EXPECT, so the answer is returned either way and the test goes on to its own comparisons.
    json AskOk(const std::string& line) {
        json answer = Ask(line);
        EXPECT_EQ(answer.value("ok", false), true) << line << "\n -> " << answer.dump();
        return answer;
    }
    // A null `arg` leaves the key out of the request instead of sending null, because an operation
    // without a parameter refuses an "arg". An operation expected to fail has to go through Ask,
    // since this one demands success.
    json Call(const std::string& path, const std::string& op, const json& arg = nullptr) {
        json request = {{"cmd", "call"}, {"path", path}, {"type", "DriveProbe"}, {"op", op}};
        if (!arg.is_null()) request["arg"] = arg;
        return AskOk(request.dump());
    }
    void LoadTestScene() { AskOk(R"({"cmd":"load","scene":"DriveTest"})"); }

    // The ASSERTs leave this helper, not the calling test: they keep the loop from indexing past a
    // short or wrong answer. The tolerance of 1e-4 allows for rounding in positions and angles.
    static void ExpectVector(const json& v, std::vector<double> expected, const std::string& what) {
        ASSERT_TRUE(v.is_array()) << what << ": " << v.dump();
        ASSERT_EQ(v.size(), expected.size()) << what;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(v[i].get<double>(), expected[i], 1e-4) << what;
    }

    // Declared before program_, so it is destroyed after it: the folder is still there while the
    // process object is torn down.
    TempFolder data_;
    std::unique_ptr<ProgramProcess> program_;
};

// The three ways to name a scene must agree on its name and build position, and a load that fails
// must not disturb what is loaded.
TEST_F(DriveTest, LoadsScenesByNameBuildPositionAndFile) {
    struct Case {
        std::string request;
        std::string scene;
        int index;
    };
    // The order matters: the last case leaves DriveTest loaded at position 0, and the checks after
    // the failed load expect to find exactly that.
    const Case cases[] = {
        {R"({"cmd":"load","scene":"DriveTest"})", "DriveTest", 0},
        {R"({"cmd":"load","index":1})", "Second", 1},
        // A file that is one of the build's scenes loads with its build position.
        {R"({"cmd":"load","file":")" + FixtureContent() + R"(/scenes/DriveTest.json"})", "DriveTest", 0},
    };
    for (const auto& c : cases) {
        json answer = AskOk(c.request);
        EXPECT_EQ(answer["scene"], c.scene) << c.request;
        EXPECT_EQ(answer["index"], c.index) << c.request;
    }

    // A failed load leaves the loaded scene as it was.
    EXPECT_EQ(Ask(R"({"cmd":"load","scene":"Missing"})")["ok"], false);
    // Asks for the state afresh, since the failed answer alone would not show whether the old
    // scene had been torn down. All five roots must still be there, in order.
    json scene = AskOk(R"({"cmd":"scene"})");
    EXPECT_EQ(scene["scene"], "DriveTest");
    EXPECT_EQ(scene["index"], 0);
    EXPECT_EQ(scene["roots"], json::array({"Probe", "Level", "Annex", "Clock", "Beacon"}));
    EXPECT_EQ(scene["kept"], json::array());
    EXPECT_EQ(scene["loadPending"], false);
}

// An object marked to be kept moves from "roots" to "kept" at the next load, and can still be
// reached by its plain path.
TEST_F(DriveTest, PathsReachTheLoadedSceneFirstThenTheKeptObjects) {
    LoadTestScene();
    Call("Probe", "KeepAcrossLoads");
    // The scene file gives count 2, so reading 11 after the load proves that this is the same
    // probe and not a fresh one.
    AskOk(R"({"cmd":"set","path":"Probe","type":"DriveProbe","field":"count","value":11})");
    EXPECT_EQ(AskOk(R"({"cmd":"load","scene":"Second"})")["scene"], "Second");

    json scene = AskOk(R"({"cmd":"scene"})");
    EXPECT_EQ(scene["roots"], json::array({"Other"}));
    EXPECT_EQ(scene["kept"], json::array({"Probe"}));
    // The kept probe keeps its state; the old scene's objects are gone.
    EXPECT_EQ(AskOk(R"({"cmd":"get","path":"Probe","type":"DriveProbe","field":"count"})")["value"], 11);
    // A missing object is an ordinary answer here, with "ok" true and "exists" false, so AskOk is
    // right for it.
    EXPECT_EQ(AskOk(R"({"cmd":"object","path":"Level"})")["exists"], false);
    // Both objects carry the tag. Other comes first because the loaded scene is searched before
    // the kept objects.
    EXPECT_EQ(AskOk(R"({"cmd":"find","tag":"Player"})")["paths"], json({"Other", "Probe"}));
}

// Time comes from counted frames and not from the wall clock, so the figures are exact sums. No
// scene is needed for the clock to run.
TEST_F(DriveTest, StepAdvanceAndFrameRunTheSimulatedClock) {
    json answer = AskOk(R"({"cmd":"step","frames":3})");
    EXPECT_EQ(answer["frame"], 3);
    // Three frames of the default 1/60 s make 0.05 s.
    EXPECT_NEAR(answer["time"].get<double>(), 0.05, 1e-6);
    EXPECT_NEAR(answer["unscaledTime"].get<double>(), 0.05, 1e-6);

    answer = AskOk(R"({"cmd":"step"})");
    EXPECT_EQ(answer["frame"], 4) << "step without frames runs one";

    answer = AskOk(R"({"cmd":"advance","seconds":0.5})");
    // 0.5 s at 60 frames a second is 30 frames, on top of the 4 already run.
    EXPECT_EQ(answer["frame"], 34);
    EXPECT_NEAR(answer["unscaledTime"].get<double>(), 34.0 / 60, 1e-5);

    // Sets the length of later frames and runs none itself: 0.3 s is then 3 frames of 0.1 s, which
    // takes the count from 34 to 37.
    EXPECT_EQ(AskOk(R"({"cmd":"frame","seconds":0.1})")["frameSeconds"], 0.1);
    answer = AskOk(R"({"cmd":"advance","seconds":0.3})");
    EXPECT_EQ(answer["frame"], 37);

    json time = AskOk(R"({"cmd":"time"})");
    EXPECT_EQ(time["frame"], 37);
    EXPECT_NEAR(time["deltaTime"].get<double>(), 0.1, 1e-6);
    EXPECT_NEAR(time["unscaledDeltaTime"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(time["timeScale"], 1);
    // The fixed step keeps its 0.02 s although the frame length has changed to 0.1 s.
    EXPECT_EQ(time["fixedDeltaTime"], 0.02);
    EXPECT_EQ(time["frameSeconds"], 0.1);
    // The total mixes both frame lengths: 34 frames of 1/60 s and 3 of 0.1 s, about 0.867 s. The
    // three clocks agree because the time scale is 1.
    for (const char* key : {"time", "unscaledTime", "realtimeSinceStartup"})
        EXPECT_NEAR(time[key].get<double>(), 34.0 / 60 + 0.3, 1e-5) << key;
}

// Checks the record of a plain root, of a child under a moved parent and of an inactive object,
// then the short answer for paths that lead nowhere.
TEST_F(DriveTest, ObjectAnswersTheWholeRecordAndExistsFalseForUnknownPaths) {
    LoadTestScene();
    json probe = AskOk(R"({"cmd":"object","path":"Probe"})");
    EXPECT_EQ(probe["exists"], true);
    EXPECT_EQ(probe["name"], "Probe");
    EXPECT_EQ(probe["tag"], "Player");
    EXPECT_EQ(probe["activeSelf"], true);
    EXPECT_EQ(probe["activeInHierarchy"], true);
    ExpectVector(probe["position"], {1, 2, 3}, "position");
    ExpectVector(probe["euler"], {0, 90, 0}, "euler");
    ExpectVector(probe["scale"], {1, 1, 1}, "scale");
    EXPECT_EQ(probe["children"], json::array());
    EXPECT_EQ(probe["components"], json::parse(R"([{"type":"Transform","enabled":true},
                                                   {"type":"DriveProbe","enabled":true}])"));

    // World and local poses differ under a moved parent; inactive objects are reached by path.
    json door = AskOk(R"({"cmd":"object","path":"/Level/Door"})");
    // The parent accounts for the 10 on x and the door's own offset for the 5 on z. The leading
    // slash in the request makes no difference to the path.
    ExpectVector(door["position"], {10, 0, 5}, "door position");
    ExpectVector(door["localPosition"], {0, 0, 5}, "door localPosition");
    ExpectVector(door["localEuler"], {0, 0, 0}, "door localEuler");
    json hidden = AskOk(R"({"cmd":"object","path":"Level/Hidden"})");
    EXPECT_EQ(hidden["exists"], true);
    EXPECT_EQ(hidden["activeSelf"], false);
    // Entry 0 is the Transform, so the probe is entry 1. Its "enabled" is the component's own
    // flag, separate from the object's "activeSelf".
    EXPECT_EQ(hidden["components"][1], json::parse(R"({"type":"DriveProbe","enabled":false})"));
    EXPECT_EQ(AskOk(R"({"cmd":"object","path":"Level"})")["children"], json::array({"Door", "Hidden"}));

    // The last path joins two objects that both exist, but Level is a root and not a child of
    // Probe, so the path as a whole must fail.
    for (const char* path : {"Nowhere", "Level/Nowhere", "Probe/Level"}) {
        json answer = AskOk(json{{"cmd", "object"}, {"path", path}}.dump());
        // Comparing the whole answer also shows that no other part of the record is sent for a
        // missing object.
        EXPECT_EQ(answer, json::parse(R"({"ok":true,"exists":false})")) << path;
    }
}

// Unlike "object", which reaches inactive objects by path, "find" passes them over, even when
// given the full path Level/Hidden. Finding nothing is a success with an empty list.
TEST_F(DriveTest, FindAnswersWhatTheGameFindsByNameOrTag) {
    LoadTestScene();
    struct Case {
        json request;
        json paths;
    };
    // In nlohmann json a braced list made up of pairs that start with a string becomes an object,
    // and other lists become arrays. So {{"name", "Door"}} is {"name":"Door"}, while {"Probe"} is
    // an array of one path. Where two objects match, the paths are expected in scene order, Level
    // before Annex.
    const Case cases[] = {
        {{{"name", "Door"}}, {"Level/Door", "Annex/Door"}},
        {{{"tag", "Door"}}, {"Level/Door", "Annex/Door"}},  // not the inactive Level/Hidden
        {{{"tag", "Player"}}, {"Probe"}},
        {{{"name", "Level/Door"}}, {"Level/Door"}},
        {{{"name", "Level/Hidden"}}, json::array()},
        {{{"name", "Hidden"}}, json::array()},
        {{{"tag", "Nothing"}}, json::array()},
    };
    for (const auto& c : cases) {
        // The table is const, so the command is added to a copy.
        json request = c.request;
        request["cmd"] = "find";
        EXPECT_EQ(AskOk(request.dump())["paths"], c.paths) << request.dump();
    }
}

// One long session in which later numbers build on earlier ones: count goes from 2 to 5 by a set
// and to 8 by Add, and the static counts the calls. Moving or adding a call changes the values
// expected further down.
TEST_F(DriveTest, GetSetCallAndStaticGoThroughTheTypeRegistry) {
    LoadTestScene();
    // Returns the bare "value", so a null result stands for an empty reference; the request itself
    // must still succeed.
    auto get = [&](const std::string& type, const std::string& field, const std::string& path = "Probe") {
        return AskOk(json{{"cmd", "get"}, {"path", path}, {"type", type}, {"field", field}}.dump())["value"];
    };
    // Returns what the program read back after the write, not the value sent, so comparing the two
    // tests the conversion both ways.
    auto set = [&](const std::string& type, const std::string& field, const json& value) {
        return AskOk(
            json{{"cmd", "set"}, {"path", "Probe"}, {"type", type}, {"field", field}, {"value", value}}
                .dump())["value"];
    };

    // Values as the scene file gave them; references read back as paths.
    EXPECT_EQ(get("DriveProbe", "count"), 2);
    EXPECT_EQ(get("DriveProbe", "label"), "alpha");
    EXPECT_EQ(get("DriveProbe", "speed"), 0.5);
    // An exact comparison with doubles: a component stored as a float must be written as 0.1 and
    // not as its widened 0.10000000149.
    EXPECT_EQ(get("DriveProbe", "offset"), json::parse("[0.1, 0.2, 0.3]"));
    EXPECT_EQ(get("DriveProbe", "target"), "@Level/Door");
    // The probe on Level/Door has no target, and an empty reference reads back as null.
    EXPECT_EQ(get("DriveProbe", "target", "Level/Door"), nullptr);

    // A set answers the value read back, and sticks.
    EXPECT_EQ(set("DriveProbe", "count", 5), 5);
    // A leading "@" marks a reference given by path, and it is read back in the same form. The
    // null further down clears the reference.
    EXPECT_EQ(set("DriveProbe", "target", "@Annex/Door"), "@Annex/Door");
    EXPECT_EQ(get("DriveProbe", "target"), "@Annex/Door");
    EXPECT_EQ(set("DriveProbe", "target", nullptr), nullptr);
    ExpectVector(set("Transform", "position", {4, 5, 6}), {4, 5, 6}, "set position");
    // The position was set through the Transform's field; the object record must show the same
    // place.
    ExpectVector(AskOk(R"({"cmd":"object","path":"Probe"})")["position"], {4, 5, 6}, "object position");

    // Operations: with an argument, with a result, and one that throws.
    json added = Call("Probe", "Add", 3);
    EXPECT_FALSE(added.contains("result")) << "Add returns nothing";
    // The 5 set above plus the 3 passed to Add.
    EXPECT_EQ(get("DriveProbe", "count"), 8);
    EXPECT_EQ(Call("Probe", "Total")["result"], 8);
    // "alpha" is the probe's own label from the scene file, so the result depends on both the
    // object and the argument.
    EXPECT_EQ(Call("Probe", "Greet", "bob")["result"], "alpha greets bob");
    // The failed call counts as well: the static read below is 4, for Add, Total, Greet and Fail.
    json failed = Ask(R"({"cmd":"call","path":"Probe","type":"DriveProbe","op":"Fail"})");
    EXPECT_EQ(failed["ok"], false);
    EXPECT_NE(failed["error"].get<std::string>().find("DriveProbe.Fail: the probe was asked to fail"),
              std::string::npos)
        << failed.dump();

    // Statics: read, then written and read back.
    EXPECT_EQ(AskOk(R"({"cmd":"static","type":"DriveProbe","field":"calls"})")["value"], 4);
    EXPECT_EQ(AskOk(R"({"cmd":"static","type":"DriveProbe","field":"calls","value":42})")["value"], 42);
    EXPECT_EQ(AskOk(R"({"cmd":"static","type":"DriveProbe","field":"calls"})")["value"], 42);

    // Counters set to the largest integer wrap as the game's integers do, never overflow.
    AskOk(R"({"cmd":"static","type":"DriveProbe","field":"calls","value":2147483647})");
    // Both counters now stand at the largest 32-bit integer, so a single Add takes them both over
    // the edge.
    EXPECT_EQ(set("DriveProbe", "count", 2147483647), 2147483647);
    Call("Probe", "Add", 1);
    // Spelled as a subtraction because 2147483648 does not fit an int, so the smallest value
    // cannot be written as one int literal.
    EXPECT_EQ(get("DriveProbe", "count"), -2147483647 - 1);
    EXPECT_EQ(AskOk(R"({"cmd":"static","type":"DriveProbe","field":"calls"})")["value"], -2147483647 - 1);
    set("DriveProbe", "count", 2147483647);
    set("DriveProbe", "clickable", true);
    // A click raises count by a route other than Add, and that route has to wrap in the same way.
    AskOk(R"({"cmd":"click","path":"Probe"})");
    EXPECT_EQ(get("DriveProbe", "count"), -2147483647 - 1);
}

// A click that nothing takes is a successful answer with "clicked" false. A path without an object
// is an error instead, which the table of malformed requests covers.
TEST_F(DriveTest, ClickAnswersWhetherTheClickRanAnything) {
    LoadTestScene();
    struct Case {
        std::string path;
        bool clicked;
    };
    const Case cases[] = {
        {"Probe", true},        // a probe that takes clicks
        {"Level/Door", false},  // a probe that refuses them
        {"Annex/Door", false},  // nothing clickable on it
    };
    for (const auto& c : cases)
        EXPECT_EQ(AskOk(json{{"cmd", "click"}, {"path", c.path}}.dump())["clicked"], c.clicked) << c.path;
    // The scene file gives 2 and the one accepted click adds 1. A click run twice would give 4.
    EXPECT_EQ(AskOk(R"({"cmd":"get","path":"Probe","type":"DriveProbe","field":"count"})")["value"], 3)
        << "the click ran once";
}

// Input that is fed waits for the next frame, as it would for a game that reads its input once a
// frame. A tap or a mouse movement lasts one frame; a key held down, an axis value, a pointer
// position or a set of touches stays until changed.
TEST_F(DriveTest, InputTakesEffectAtTheNextFrame) {
    LoadTestScene();
    // One request and the three readings around it: before any frame, after one, and after two.
    // The third tells a lasting state from a momentary one.
    struct Case {
        std::string feed;  // a request that feeds input
        std::string op;    // a probe read-out of the frame's input
        json arg;
        json before;        // read before the next frame
        json after;         // read after one frame
        json afterAnother;  // read after one more frame
    };
    // The cases share one session and lean on each other: the "up" of W expects to find it held by
    // the case before. Key names match in either case, as the tap of "w" shows. A mouse move of 10
    // reads as 1 on "Mouse X" and is gone a frame later, while an empty touch list is what ends
    // the two touches.
    const Case cases[] = {
        {R"({"cmd":"key","key":"W","action":"down"})", "KeyHeld", "W", false, true, true},
        {R"({"cmd":"key","key":"W","action":"up"})", "KeyHeld", "W", true, false, false},
        {R"({"cmd":"key","key":"w","action":"tap"})", "KeyHeld", "W", false, true, false},
        {R"({"cmd":"button","name":"Jump","action":"tap"})", "ButtonHeld", "Jump", false, true, false},
        {R"({"cmd":"button","name":"Fire1","action":"down"})", "ButtonHeld", "Fire1", false, true, true},
        {R"({"cmd":"axis","name":"Vertical","value":1})", "Axis", "Vertical", 0, 1, 1},
        {R"({"cmd":"axis","name":"Vertical","value":0})", "Axis", "Vertical", 1, 0, 0},
        {R"({"cmd":"mouse","position":[100,50]})", "MousePosition", nullptr, {0, 0}, {100, 50}, {100, 50}},
        {R"({"cmd":"mouse","button":1,"action":"down"})", "MouseHeld", 1, false, true, true},
        {R"({"cmd":"mouse","button":1,"action":"up"})", "MouseHeld", 1, true, false, false},
        {R"({"cmd":"mouse","move":[10,-20]})", "Axis", "Mouse X", 0, 1, 0},
        {R"({"cmd":"touches","touches":[{"id":0,"position":[5,5],"delta":[1,0],"phase":"began"},)"
         R"({"id":1,"position":[9,9],"phase":"moved"}]})",
         "TouchCount", nullptr, 0, 2, 2},
        {R"({"cmd":"touches","touches":[]})", "TouchCount", nullptr, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feed);
        AskOk(c.feed);
        // Read with no step in between, so input that took effect at once would fail here. Whole
        // numbers compare equal to the same value as a float, so 1 in the table matches 1.0.
        EXPECT_EQ(Call("Probe", c.op, c.arg)["result"], c.before);
        AskOk(R"({"cmd":"step"})");
        EXPECT_EQ(Call("Probe", c.op, c.arg)["result"], c.after);
        AskOk(R"({"cmd":"step"})");
        EXPECT_EQ(Call("Probe", c.op, c.arg)["result"], c.afterAnother);
    }

    // A request with a bad argument feeds nothing, not even its good ones.
    EXPECT_EQ(Ask(R"({"cmd":"mouse","position":[7,7],"button":9,"action":"down"})")["ok"], false);
    AskOk(R"({"cmd":"step"})");
    // Still the position from the table above; [7,7] here would mean that half of the refused
    // request had been applied.
    EXPECT_EQ(Call("Probe", "MousePosition")["result"], json({100, 50}));
}

// First the commands on one key in one session, then a value carried over to a second process.
TEST_F(DriveTest, PrefsAnswerTheStoreAndSurviveARestart) {
    struct Case {
        std::string request;
        json value;  // prefs.get "a" afterwards
    };
    // A key that is not set answers null instead of failing. The value -2147483648 is the lower
    // limit of a 32-bit integer; its LL suffix keeps the literal wide enough before the minus is
    // applied.
    const Case cases[] = {
        {R"({"cmd":"prefs.get","key":"a"})", nullptr},
        {R"({"cmd":"prefs.set","key":"a","value":3})", 3},
        {R"({"cmd":"prefs.set","key":"a","value":-2147483648})", -2147483648LL},
        {R"({"cmd":"prefs.delete","key":"a"})", nullptr},
        {R"({"cmd":"prefs.set","key":"a","value":9})", 9},
        {R"({"cmd":"prefs.clear"})", nullptr},
    };
    for (const auto& c : cases) {
        AskOk(c.request);
        // The same key is read after each request, so delete and clear are judged by what the
        // store then answers, not by their own reply.
        EXPECT_EQ(AskOk(R"({"cmd":"prefs.get","key":"a"})")["value"], c.value) << c.request;
    }

    AskOk(R"({"cmd":"prefs.set","key":"level","value":7})");
    AskOk(R"({"cmd":"quit"})");
    // Waiting for the first program to end comes before Start, so that two processes do not have
    // the store open at once.
    EXPECT_EQ(program_->Wait(), 0);
    Start();
    EXPECT_EQ(AskOk(R"({"cmd":"prefs.get","key":"level"})")["value"], 7);
    EXPECT_TRUE(std::filesystem::exists(data_.path() / "prefs.sqlite3"));
}

// A write that does not reach the store is never answered as done: with a directory where the
// store's shared-memory file belongs, the store reads but cannot write.
TEST_F(DriveTest, APrefsChangeTheStoreDidNotTakeIsAnsweredAsFailed) {
    // Written while the store still works, so that there is something for the refused delete and
    // clear to leave behind.
    AskOk(R"({"cmd":"prefs.set","key":"kept","value":1})");
    AskOk(R"({"cmd":"quit"})");
    EXPECT_EQ(program_->Wait(), 0);
    // A file of that name would make create_directory fail. When there is none, remove returns
    // false without throwing, so both cases are covered.
    std::filesystem::remove(data_.path() / "prefs.sqlite3-shm");
    std::filesystem::create_directory(data_.path() / "prefs.sqlite3-shm");
    Start();
    // One request for each way of changing the store. All go through Ask, since AskOk would report
    // the expected refusals as failures.
    for (const char* request : {R"({"cmd":"prefs.set","key":"a","value":2})",
                                R"({"cmd":"prefs.delete","key":"kept"})", R"({"cmd":"prefs.clear"})"}) {
        json answer = Ask(request);
        EXPECT_EQ(answer["ok"], false) << request;
        EXPECT_NE(answer.value("error", "").find("did not reach the preferences store"), std::string::npos)
            << answer.dump();
    }
    // Reading still works, and the value from the first session shows that neither the delete nor
    // the clear took effect, not even for the running program.
    EXPECT_EQ(AskOk(R"({"cmd":"prefs.get","key":"kept"})")["value"], 1);
}

// Each call hands over the lines gathered since the one before and starts afresh, while the log
// file keeps them all in order.
TEST_F(DriveTest, LogAnswersTheLinesSinceTheLastCall) {
    LoadTestScene();
    // Throws away whatever loading the scene wrote, so that the list below can be compared in
    // full.
    AskOk(R"({"cmd":"log"})");
    Call("Probe", "Add", 1);
    AskOk(R"({"cmd":"advance","seconds":0.6})");
    // Count 3 is the scene's 2 plus the 1 added. The 0.6 s is long enough for two lines of the
    // countdown.
    EXPECT_EQ(AskOk(R"({"cmd":"log"})")["lines"],
              json({"DriveProbe Probe: count 3", "Countdown: 2", "Countdown: 1"}));
    EXPECT_EQ(AskOk(R"({"cmd":"log"})")["lines"], json::array());
    AskOk(R"({"cmd":"quit"})");
    // The file is read after the program has ended, so lines still on their way to it are not
    // missed.
    program_->Wait();
    // The same lines went to the log file in the data folder.
    std::ifstream file(data_.path() / "hushhouse.log");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Searched as one block, so the three lines must stand next to each other and in this order;
    // what comes before or after is left open.
    EXPECT_NE(text.find("DriveProbe Probe: count 3\nCountdown: 2\nCountdown: 1\n"), std::string::npos)
        << text;
}

// The id lets a caller match answers to requests, so it must come back with its type kept,
// wherever it stands in the request, and also when the command is unknown or an argument is wrong.
TEST_F(DriveTest, AnswersEchoTheRequestId) {
    const std::pair<std::string, json> cases[] = {
        {R"({"cmd":"time","id":"t-1"})", "t-1"},
        {R"({"id":42,"cmd":"step"})", 42},
        {R"({"cmd":"no-such-thing","id":7})", 7},
        {R"({"cmd":"step","frames":"x","id":"bad"})", "bad"},
    };
    // Indexing a json object with a key it lacks yields null here, so a missing id shows up as a
    // failed comparison and not as an exception.
    for (const auto& [request, id] : cases) EXPECT_EQ(Ask(request)["id"], id) << request;
    // An id is not made up for a request that had none.
    EXPECT_FALSE(Ask(R"({"cmd":"time"})").contains("id"));
}

TEST_F(DriveTest, ScreenshotDrawsOffscreenIntoTheDataFolderAndQuitEndsTheProgram) {
    json shot = Ask(R"({"cmd":"screenshot","file":"shot.png"})");
    // Both outcomes pass, so the test also runs on a machine without graphics; a refusal must then
    // say why.
    if (shot["ok"] == false) {
        // Only a machine where no GL context can be made at all (not even offscreen) says no.
        EXPECT_FALSE(shot["error"].get<std::string>().empty());
    } else {
        const std::filesystem::path png = data_.path() / "shot.png";
        // The request gave a bare name; the answer gives the full path, placed in the data folder.
        EXPECT_EQ(shot["file"], png.string());
        std::ifstream file(png, std::ios::binary);
        // A PNG starts with one byte that is not a letter, followed by "PNG", hence the comparison
        // from the second byte. The zeros it starts with make a missing or empty file fail.
        char magic[4] = {};
        file.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << "a PNG file in the data folder";
    }

    // The whole answer is compared: quit still replies, with the id, before the program ends.
    EXPECT_EQ(Ask(R"({"cmd":"quit","id":1})"), json::parse(R"({"ok":true,"id":1})"));
    // Nothing is read after quit: the program ends without answering.
    program_->Send(R"({"cmd":"time"})");
    // No value means that the output ended without another line, so the request sent after quit
    // was not answered.
    EXPECT_EQ(program_->ReadLine(), std::nullopt);
    EXPECT_EQ(program_->Wait(), 0);
}

TEST_F(DriveTest, AdsSetChangesOneNetworkAndAdsCloseSaysWhenNothingIsUp) {
    json set = AskOk(R"({"cmd":"ads.set","network":"Juniper","fill":0.5,"outcome":"Skipped"})");
    // The answer lists all the settings of the network, so the two that were not given appear with
    // the values they had.
    EXPECT_EQ(set, json::parse(R"({"ok":true,"network":"Juniper","fill":0.5,"loadSeconds":1.0,)"
                               R"("outcome":"Skipped","closeSeconds":0.0})"));
    // Naming just the network changes nothing and works as a read.
    EXPECT_EQ(AskOk(R"({"cmd":"ads.set","network":"Juniper"})")["fill"], 0.5) << "kept until set again";
    EXPECT_EQ(AskOk(R"({"cmd":"ads.set","network":"Cobalt"})")["fill"], 1.0) << "one network at a time";
    // With no advertisement up, closing is a success that reports "closed" false and an empty
    // name.
    EXPECT_EQ(AskOk(R"({"cmd":"ads.close"})"), json::parse(R"({"ok":true,"ad":"","closed":false})"));
}

// Each line must get one error answer that names the mistake, and the session must carry on
// unharmed. The table goes roughly by command, with syntax first and hostile sizes and nesting
// last.
TEST_F(DriveTest, EveryMalformedRequestIsAnsweredWithWhatWasWrong) {
    LoadTestScene();
    // A piece of JSON without braces, to be pasted into the middle of requests that address the
    // probe.
    const std::string probe = R"("path":"Probe","type":"DriveProbe")";
    // 20,000 arrays inside one another, far above the limit of 32 that the message names. A parser
    // that recursed without a limit could run out of stack on it.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    // Each touch is valid by itself, so the count of 200,000 is the one thing left to refuse.
    std::string manyTouches = R"({"position":[0,0],"phase":"began"})";
    for (int i = 1; i < 200000; ++i) manyTouches += R"(,{"position":[0,0],"phase":"began"})";
    struct Case {
        std::string line;
        std::string error;  // a part of the message
    };
    // Some entries lie just past one check to reach the next: advance by 1e12 fails as a number,
    // while 1e8 passes that test and fails because it makes 6,000,000,000 frames of 1/60 s.
    // 3000000000 is an integer but above the 32-bit limit of 2147483647. The entry with \xff is an
    // ordinary string literal because it needs the byte itself, which is not valid UTF-8; a raw
    // literal would hold the four characters instead.
    const std::vector<Case> cases = {
        {"not json", "not JSON"},
        {"{", "not JSON"},
        {R"({"cmd":"step",})", "not JSON"},
        {"{\"cmd\":\"\xff\"}", "not JSON"},
        {"[1,2]", "must be a JSON object"},
        {R"("step")", "must be a JSON object"},
        {"{}", R"(missing "cmd")"},
        {R"({"cmd":5})", R"("cmd" must be a string, got 5)"},
        {R"({"cmd":"jump"})", R"(unknown command "jump")"},
        {R"({"cmd":"time","id":{"a":1}})", R"("id" must be a string or a number)"},
        {R"({"cmd":"step","frams":2})", R"(step: unknown argument "frams")"},
        {R"({"cmd":"step","frames":"x"})", R"(step: "frames" must be an integer from 0 to 1000000, got "x")"},
        {R"({"cmd":"step","frames":-1})", R"("frames" must be an integer)"},
        {R"({"cmd":"step","frames":2.5})", R"("frames" must be an integer)"},
        {R"({"cmd":"step","frames":1e300})", R"("frames" must be an integer)"},
        {R"({"cmd":"step","frames":18446744073709551615})", R"("frames" must be an integer)"},
        {R"({"cmd":"step","frames":123456789012345678901234567890})", R"("frames" must be an integer)"},
        {R"({"cmd":"step","frames":null})", R"("frames" must be an integer)"},
        {R"({"cmd":"advance"})", R"(advance: missing "seconds")"},
        {R"({"cmd":"advance","seconds":-1})", R"("seconds" must be a number)"},
        {R"({"cmd":"advance","seconds":1e12})", R"("seconds" must be a number)"},
        {R"({"cmd":"advance","seconds":1e8})", "more than 1000000 frames"},
        {R"({"cmd":"frame","seconds":0})", R"("seconds" must be above 0)"},
        {R"({"cmd":"frame","seconds":"fast"})", R"("seconds" must be a number)"},
        {R"({"cmd":"load"})", R"(give one of "scene", "index" or "file")"},
        {R"({"cmd":"load","scene":"A","index":0})", R"(give one of "scene", "index" or "file")"},
        {R"({"cmd":"load","scene":"Nope"})", R"(no scene named "Nope")"},
        {R"({"cmd":"load","index":99})", "build position 99"},
        {R"({"cmd":"load","index":-1})", "build position -1"},
        {R"({"cmd":"load","file":"/nonexistent/x.json"})", "/nonexistent/x.json"},
        {R"({"cmd":"prefs.get"})", R"(prefs.get: missing "key")"},
        {R"({"cmd":"prefs.get","key":1})", R"("key" must be a string)"},
        {R"({"cmd":"prefs.set","key":"a","value":"high"})", R"("value" must be an integer)"},
        {R"({"cmd":"prefs.set","key":"a","value":3000000000})", R"("value" must be an integer)"},
        {R"({"cmd":"prefs.set","value":1})", R"(missing "key")"},
        {R"({"cmd":"key","key":"Hyperspace","action":"down"})", R"(unknown key "Hyperspace")"},
        {R"({"cmd":"key","key":"None","action":"down"})", R"(unknown key "None")"},
        {R"({"cmd":"key","key":"W","action":"press"})", R"("action" must be "down", "up" or "tap")"},
        {R"({"cmd":"key","key":"W"})", R"(missing "action")"},
        {R"({"cmd":"button","name":"Fly","action":"tap"})", R"(unknown button "Fly")"},
        {R"({"cmd":"axis","name":"Sideways","value":1})", R"(unknown axis "Sideways")"},
        {R"({"cmd":"axis","name":"Vertical","value":"up"})", R"("value" must be a number)"},
        {R"({"cmd":"axis","name":"Vertical","value":1e30})", R"("value" must be a number)"},
        {R"({"cmd":"mouse"})", "give at least one of"},
        {R"({"cmd":"mouse","button":7,"action":"down"})", R"("button" must be an integer from 0 to 2)"},
        {R"({"cmd":"mouse","action":"down"})", R"("action" needs a "button")"},
        {R"({"cmd":"mouse","position":[1]})", R"("position": expected an array of 2 numbers)"},
        {R"({"cmd":"mouse","move":[1e39,0]})", "out of range"},
        {R"({"cmd":"ads.set","network":"Onyx","fill":1})", R"(ads.set: unknown network "Onyx")"},
        {R"({"cmd":"ads.set","network":"Cobalt","fill":2})", R"("fill" must be a number from 0 to 1, got 2)"},
        {R"({"cmd":"ads.set","network":"Cobalt","outcome":"Maybe"})", R"("outcome" must be "Finished")"},
        {R"({"cmd":"ads.set","network":"Cobalt","latency":1})", R"(ads.set: unknown argument "latency")"},
        {R"({"cmd":"ads.set"})", R"(ads.set: missing "network")"},
        {R"({"cmd":"touches"})", R"(missing "touches")"},
        {R"({"cmd":"touches","touches":{}})", R"("touches" must be an array)"},
        {R"({"cmd":"touches","touches":[7]})", "touches[0]: must be an object"},
        {R"({"cmd":"touches","touches":[)" + manyTouches + "]}", "at most 32 touches a request, got 200000"},
        {R"({"cmd":"touches","touches":[{"position":[0,0],"phase":"wiggle"}]})", R"(touches[0]: "phase")"},
        {R"({"cmd":"touches","touches":[{"position":[0,0],"phase":"began","size":2}]})",
         R"(touches[0]: unknown argument "size")"},
        {R"({"cmd":"click","path":"Nope"})", R"(click: no object at "Nope")"},
        {R"({"cmd":"click"})", R"(missing "path")"},
        {R"({"cmd":"get","path":"Probe","type":"Nope","field":"count"})", R"(unknown type "Nope")"},
        {R"({"cmd":"get",)" + probe + R"(,"field":"nope"})",
         R"(DriveProbe has no field "nope" (fields: count,)"},
        {R"({"cmd":"get","path":"Annex","type":"DriveProbe","field":"count"})",
         R"("Annex" has no DriveProbe)"},
        {R"({"cmd":"get","path":"Nowhere/Else","type":"DriveProbe","field":"count"})",
         R"(no object at "Nowhere/Else")"},
        {R"({"cmd":"set",)" + probe + R"(,"field":"count","value":"many"})",
         R"(DriveProbe.count: expected an integer, got "many")"},
        {R"({"cmd":"set",)" + probe + R"(,"field":"count","value":1e20})",
         "DriveProbe.count: expected an integer"},
        {R"({"cmd":"set",)" + probe + R"(,"field":"target","value":"@Nowhere"})",
         R"(no object at "Nowhere")"},
        {R"({"cmd":"set",)" + probe + R"(,"field":"offset","value":[1,2]})",
         "DriveProbe.offset: expected an array"},
        {R"({"cmd":"set","path":"Probe","type":"Transform","field":"forward","value":[0,0,1]})",
         "Transform.forward is read-only"},
        {R"({"cmd":"set",)" + probe + R"(,"field":"count"})", R"(missing "value")"},
        {R"({"cmd":"call",)" + probe + R"(,"op":"Explode"})", R"(DriveProbe has no operation "Explode")"},
        {R"({"cmd":"call",)" + probe + R"(,"op":"Add"})", R"(DriveProbe.Add needs an "arg" (int))"},
        {R"({"cmd":"call",)" + probe + R"(,"op":"Add","arg":"x"})", R"(DriveProbe.Add: expected an integer)"},
        {R"({"cmd":"call",)" + probe + R"(,"op":"Total","arg":1})", "DriveProbe.Total takes no argument"},
        {R"({"cmd":"call",)" + probe + R"(,"op":"Fail"})", "the probe was asked to fail"},
        {R"({"cmd":"call",)" + probe + "}", R"(missing "op")"},
        {R"({"cmd":"static","type":"DriveProbe","field":"nope"})", R"(DriveProbe has no static "nope")"},
        {R"({"cmd":"static","type":"DriveProbe","field":"calls","value":true})", "expected an integer"},
        {R"({"cmd":"static","field":"calls"})", R"(missing "type")"},
        {R"({"cmd":"object","path":7})", R"("path" must be a string)"},
        {R"({"cmd":"find"})", R"(give one of "name" or "tag")"},
        {R"({"cmd":"find","name":"a","tag":"b"})", R"(give one of "name" or "tag")"},
        {R"({"cmd":"log","lines":3})", R"(unknown argument "lines" (takes none))"},
        {R"({"cmd":"screenshot","file":3})", R"("file" must be a string)"},
        {R"({"cmd":"screenshot","file":"../escaped.png"})", "inside the data folder"},
        {R"({"cmd":"screenshot","file":"/tmp/hh-escaped.png"})", "inside the data folder"},
        {R"({"cmd":"screenshot","file":"hushhouse.log"})", "a screenshot is a .png file"},
        {R"({"cmd":"screenshot","file":"a.png\u0000.txt"})", "NUL byte"},
        {R"({"cmd":"step","frames":)" + std::string(40, '[') + std::string(40, ']') + "}",
         "nests deeper than"},
        {R"({"cmd":")" + std::string(100000, 'x') + R"("})", "unknown command \"xxxx"},
        // A quote inside a comment is no string: the nesting is counted by the parser itself.
        {R"({"cmd":"step","frames":/*"*/)" + deep + "}", "nests deeper than 32 levels"},
        {R"({"id":/*"*/)" + deep + R"(,"cmd":"time"})", "nests deeper than 32 levels"},
        {R"({"cmd":/*"*/)" + deep + "}", "nests deeper than 32 levels"},
        {R"({"cmd":"set",)" + probe + R"(,"field":"count","value":/*"*/)" + deep + "}",
         "nests deeper than 32 levels"},
    };
    for (const auto& c : cases) {
        json answer = Ask(c.line);
        // An ASSERT, because without an answer the session is over and the remaining cases would
        // fail for the same reason. The request is cut to 200 characters, as some are huge.
        ASSERT_TRUE(answer.is_object()) << "no answer to " << c.line.substr(0, 200);
        EXPECT_EQ(answer["ok"], false) << c.line.substr(0, 200);
        std::string error = answer.value("error", "");
        EXPECT_NE(error.find(c.error), std::string::npos)
            << c.line.substr(0, 200) << "\n -> " << error.substr(0, 300);
        // The command name of 100,000 letters is the test of this: quoted in full, it would make
        // the message as long as the request.
        EXPECT_LT(error.size(), 400u) << "a message quotes values cut short";
    }
    // Blank lines and comments are not requests; the session goes on as before.
    program_->Send("");
    // These lines are sent without reading anything back. Had one been answered, its answer would
    // be read below in place of the one with the id "last".
    program_->Send("   ");
    program_->Send("# a comment");
    program_->Send("// another");
    json time = AskOk(R"({"cmd":"time","id":"last"})");
    EXPECT_EQ(time["id"], "last");
    // The clock stands at 0 because no valid step or advance was sent, so a frame count above 0
    // would mean that a refused request had been carried out in part.
    EXPECT_EQ(time["frame"], 0) << "none of the bad requests ran a frame";
    // The failed loads in the table must not have replaced the scene loaded at the start.
    EXPECT_EQ(AskOk(R"({"cmd":"scene"})")["scene"], "DriveTest");
}

}  // namespace
}  // namespace hh::test
