/*
 * Tests the animation controller by building small state machines from JSON and stepping a test
 * world at 60 frames a second. A test usually puts a controller on the fixture's object, sets
 * parameters or triggers, advances the world, then checks the current state, the velocity, the log
 * or the calls that helper components recorded. Parameters are set before a step because
 * transitions are decided while the world steps. Expected frames and positions follow from clip
 * lengths, so 0.5 s is 30 frames.
 */
#include "engine/animation/AnimationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/core/MathUtil.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Receives the operations that animation events call and records the frame of each call.
class EventLog : public Component {
public:
    // Each entry pairs the frame count at the call with the foot's name, or with "entered", so a
    // test can check both the timing and the order of events.
    std::vector<std::pair<int, std::string>> calls;
    void Footstep(const std::string& foot) { calls.emplace_back(Time::frameCount, foot); }
    void Entered() { calls.emplace_back(Time::frameCount, "entered"); }
    // The names given here are the ones an event's "op" key must use. The fixture registers the
    // type, which makes them known to the registry.
    static void Describe(TypeInfo<EventLog>& t) {
        t.Op("Footstep", &EventLog::Footstep).Op("Entered", &EventLog::Entered);
    }
};

// Takes over root motion and remembers what the controller offered it.
class RootTaker : public Component {
public:
    int calls = 0;
    Vector3 lastVelocity{0};
    // Reads the velocity from the controller on the same object without a null check, so this
    // component belongs only on an object that has an AnimationController.
    void OnAnimatorMove() override {
        ++calls;
        lastVelocity = GetComponent<AnimationController>()->velocity();
    }
};

// Uses EXPECT rather than ASSERT because a function that returns a value cannot use ASSERT. After
// a bad description the test is marked failed but goes on with a null asset.
std::shared_ptr<AnimatorControllerAsset> Controller(const char* json) {
    std::string error;
    auto asset = AnimatorControllerAsset::FromJson(Json::parse(json), error);
    EXPECT_TRUE(asset) << error;
    return asset;
}

// The world is declared before the object because the object is a reference to something created
// in that world, and members are initialised in declaration order. Both are new for each test,
// while the type registry is shared, so the constructor registers the same types again every time.
struct AnimationControllerTest : ::testing::Test {
    AnimationControllerTest() {
        RegisterEngineAnimation(TypeRegistry::Instance());
        TypeRegistry::Instance().Add<EventLog>("EventLog");
    }
    AnimationController& Make(const char* json) {
        auto& c = *object.AddComponent<AnimationController>();
        c.SetController(Controller(json));
        return c;
    }
    test::World world;
    SceneObject& object = world.Create("Neighbour");
};

// The layer has no name, so its states are hashed under "Base Layer". Punch lasts 0.5 s, or 30
// frames, and its event at time 0 makes the number of "entered" calls equal to the number of times
// Punch was entered.
constexpr const char* kPunch = R"({
    "parameters": [{"name": "punch", "type": "trigger"}],
    "layers": [{"states": [{"name": "Idle", "loop": true},
                           {"name": "Punch", "length": 0.5, "events": [{"time": 0, "op": "Entered"}]}],
                "transitions": [
                    {"from": "Idle", "to": "Punch", "conditions": [{"param": "punch", "mode": "if"}], "duration": 0.1},
                    {"from": "Punch", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}]})";

TEST_F(AnimationControllerTest, TriggerStartsOneTransitionAndIsUsedUp) {
    auto& log = *object.AddComponent<EventLog>();
    auto& anim = Make(kPunch);
    anim.SetTrigger("punch");
    world.Step();
    EXPECT_TRUE(anim.IsInTransition(0));
    EXPECT_EQ(anim.GetNextStateNameHash(0), AnimationController::StringToHash("Base Layer.Punch"));
    EXPECT_FALSE(anim.GetTrigger("punch")) << "the transition uses the trigger up";
    // The cross-fade began in the step before, and 0.1 s at 60 frames a second is 6 frames.
    world.Step(6);
    EXPECT_FALSE(anim.IsInTransition(0)) << "the 0.1 s cross-fade is over";
    EXPECT_EQ(anim.GetCurrentStateNameHash(0), AnimationController::StringToHash("Base Layer.Punch"));
    // Long enough for Punch to end and return to Idle. A trigger that was still set would start a
    // second Punch here and add a second call to the log.
    world.Advance(2);
    EXPECT_EQ(anim.GetCurrentStateName(0), "Idle");
    EXPECT_EQ(log.calls.size(), 1u) << "Punch played once";
}

TEST_F(AnimationControllerTest, TriggerWaitsForATransitionThatTestsIt) {
    auto& log = *object.AddComponent<EventLog>();
    auto& anim = Make(kPunch);
    anim.Play("Punch");
    anim.SetTrigger("punch");  // Punch has no transition testing it
    world.Advance(0.25);
    EXPECT_TRUE(anim.GetTrigger("punch"));
    // 0.75 s have now passed. Punch ended at about 0.5 s, and Idle then took the waiting trigger.
    world.Advance(0.5);  // back in Idle, where it is taken
    EXPECT_FALSE(anim.GetTrigger("punch"));
    // Covers the rest of the 0.1 s cross-fade but stops before the second Punch ends at about 1 s,
    // so Punch is still the current state. The two logged calls come from Play and from the
    // transition.
    world.Advance(0.2);
    EXPECT_EQ(anim.GetCurrentStateName(0), "Punch");
    EXPECT_EQ(log.calls.size(), 2u);
}

TEST_F(AnimationControllerTest, ConditionsOnBoolFloatAndIntParameters) {
    struct Case {
        const char* type;
        const char* mode;
        float threshold;
        std::function<void(AnimationController&)> set;
        bool moves;
    };
    // Each helper returns a setter that captures its value by copy, since the setter is called
    // later, from the case table.
    auto b = [](bool v) { return [v](AnimationController& a) { a.SetBool("p", v); }; };
    auto f = [](float v) { return [v](AnimationController& a) { a.SetFloat("p", v); }; };
    auto i = [](int v) { return [v](AnimationController& a) { a.SetInteger("p", v); }; };
    // Values equal to the threshold are included to show that "greater" and "less" are strict: 0.5
    // is neither greater nor less than 0.5.
    const Case cases[] = {
        {"bool", "if", 0, b(true), true},          {"bool", "if", 0, b(false), false},
        {"bool", "ifNot", 0, b(false), true},      {"bool", "ifNot", 0, b(true), false},
        {"float", "greater", 0.5f, f(0.6f), true}, {"float", "greater", 0.5f, f(0.5f), false},
        {"float", "less", 0.5f, f(0.4f), true},    {"float", "less", 0.5f, f(0.5f), false},
        {"int", "greater", 2, i(3), true},         {"int", "less", 2, i(2), false},
        {"int", "equals", 3, i(3), true},          {"int", "equals", 3, i(2), false},
        {"int", "notEqual", 3, i(2), true},        {"int", "notEqual", 3, i(3), false},
    };
    for (const Case& c : cases) {
        Json description = Json::parse(R"({"layers": [{"states": [{"name": "A", "loop": true}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "p"}]}]}]})");
        // The type has to be declared for each case because a condition's mode is checked against
        // its parameter's type when the description is loaded.
        description["parameters"] = Json::array({{{"name", "p"}, {"type", c.type}}});
        auto& condition = description["layers"][0]["transitions"][0]["conditions"][0];
        condition["mode"] = c.mode;
        condition["threshold"] = c.threshold;
        std::string error;
        auto& anim = *world.Create(std::string(c.type) + " " + c.mode).AddComponent<AnimationController>();
        anim.SetController(AnimatorControllerAsset::FromJson(description, error));
        ASSERT_TRUE(anim.controller()) << error;
        c.set(anim);
        // The transition has no duration, so a single step is enough to make B the current state.
        world.Step();
        EXPECT_EQ(anim.GetCurrentStateName(0), c.moves ? "B" : "A")
            << c.type << " " << c.mode << " " << c.threshold;
    }
}

TEST_F(AnimationControllerTest, ExitTimeTransitionsLeaveAtTheirTime) {
    struct Case {
        float exitTime;
        bool loop;
        int setBoolAtFrame;  // -1: the transition has no condition
        int leavesAtFrame;   // 60 frames a second, 1 s clip
    };
    // Exit times count clip lengths, so values above 1 fall in later loops: 1.5 of a 1 s clip is
    // frame 90. In the last case the exit time first passes at frame 30, the bool is set at frame
    // 36, and the next chance is 30 + 60 = 90.
    const Case cases[] = {
        {0.5f, true, -1, 30},
        {1.0f, false, -1, 60},
        {1.5f, true, -1, 90},
        {0.5f, true, 36, 90},  // the condition comes after this loop's exit time: the next loop's
    };
    for (const Case& c : cases) {
        Json description = Json::parse(R"({"parameters": [{"name": "go", "type": "bool"}],
            "layers": [{"states": [{"name": "A", "length": 1}, {"name": "B", "loop": true}],
                        "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]}]})");
        description["layers"][0]["states"][0]["loop"] = c.loop;
        auto& t = description["layers"][0]["transitions"][0];
        t["exitTime"] = c.exitTime;
        if (c.setBoolAtFrame >= 0) t["conditions"] = Json::parse(R"([{"param": "go", "mode": "if"}])");
        std::string error;
        auto& anim = *world.Create("exit").AddComponent<AnimationController>();
        anim.SetController(AnimatorControllerAsset::FromJson(description, error));
        ASSERT_TRUE(anim.controller()) << error;
        // All cases share one world and its frame count keeps rising, so the leaving frame is
        // measured from here.
        const int start = Time::frameCount;
        int left = -1;
        // The limit of 200 frames ends the loop if the transition never happens. The result then
        // stays -1 and matches no case.
        for (int frame = 1; frame <= 200 && left < 0; ++frame) {
            // Set before the step, so that this same frame already sees the condition as true.
            if (frame == c.setBoolAtFrame) anim.SetBool("go", true);
            world.Step();
            if (anim.GetCurrentStateName(0) == "B") left = Time::frameCount - start;
        }
        EXPECT_EQ(left, c.leavesAtFrame)
            << "exit time " << c.exitTime << ", condition at " << c.setBoolAtFrame;
    }
}

TEST_F(AnimationControllerTest, EventsCallTheirOperationAtTheirTimeOncePerLoop) {
    auto& log = *object.AddComponent<EventLog>();
    Make(R"({"layers": [{"states": [{"name": "Walk", "length": 1, "loop": true, "events": [
        {"time": 0.75, "op": "Footstep", "arg": "right"}, {"time": 0.25, "op": "Footstep", "arg": "left"}]}]}]})");
    world.Advance(2);
    std::vector<std::pair<int, std::string>> expected = {
        {15, "left"}, {45, "right"}, {75, "left"}, {105, "right"}};
    EXPECT_EQ(log.calls, expected);
}

TEST_F(AnimationControllerTest, EventWithoutReceiverIsLoggedOnce) {
    Make(R"({"layers": [{"states": [{"name": "Walk", "length": 0.5, "loop": true,
        "events": [{"time": 0.1, "op": "Nobody"}]}]}]})");
    // Four loops of 0.5 s bring the event due four times, but only one line may name the missing
    // operation.
    world.Advance(2);
    int lines = 0;
    for (const auto& line : world.TakeLog()) lines += line.find("\"Nobody\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(AnimationControllerTest, StateHashesAreTheHashesOfTheirFullNames) {
    // The hash is an unsigned 32-bit value held in an int, so both sides are cast and large values
    // come out negative. Checking at compile time also requires the function to stay constexpr.
    static_assert(AnimationController::StringToHash("") == static_cast<int>(2166136261u),
                  "FNV-1a offset basis");
    static_assert(AnimationController::StringToHash("a") == static_cast<int>(0xE40C292Cu), "FNV-1a of \"a\"");
    auto& anim = Make(R"({"layers": [
        {"states": [{"name": "Walk", "loop": true}]},
        {"name": "Upper", "states": [{"name": "Aim", "loop": true}]}]})");
    EXPECT_EQ(anim.GetCurrentStateNameHash(0), AnimationController::StringToHash("Base Layer.Walk"));
    EXPECT_EQ(anim.GetCurrentStateNameHash(1), AnimationController::StringToHash("Upper.Aim"));
    // Zero means that no transition is under way.
    EXPECT_EQ(anim.GetNextStateNameHash(0), 0);
    // IsName accepts the short state name as well as the full name with its layer.
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Walk"));
    EXPECT_FALSE(anim.GetCurrentAnimatorStateInfo(1).IsName("Walk"));
}

// Root velocities are given in the object's own axes. The Sidestep layer starts with weight 0, so
// it adds nothing until a test raises its weight.
constexpr const char* kWalker = R"({
    "parameters": [{"name": "stop", "type": "trigger"}],
    "layers": [
        {"states": [{"name": "Walk", "loop": true, "rootVelocity": [0, 0, 2]}, {"name": "Idle", "loop": true}],
         "transitions": [{"from": "Walk", "to": "Idle", "conditions": [{"param": "stop", "mode": "if"}],
                          "duration": 0.5}]},
        {"name": "Sidestep", "weight": 0, "states": [{"name": "Step", "loop": true, "rootVelocity": [1, 0, 0]}]}]})";

TEST_F(AnimationControllerTest, VelocityIsInWorldAxesBlendedAndAddedByLayerWeight) {
    // A turn of 90 degrees about y takes local +z to world +x and local +x to world -z. Walk's (0,
    // 0, 2) becomes (2, 0, 0), and half of the sidestep's (1, 0, 0) becomes (0, 0, -0.5).
    object.transform().SetEulerAngles(Vector3(0, 90, 0));  // facing +x
    auto& anim = Make(kWalker);
    auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; };
    EXPECT_TRUE(near(anim.velocity(), Vector3(2, 0, 0)));
    anim.SetLayerWeight(1, 0.5f);
    EXPECT_TRUE(near(anim.velocity(), Vector3(2, 0, -0.5f))) << "the sidestep layer adds half its velocity";
    anim.SetLayerWeight(1, 0);
    anim.SetTrigger("stop");
    world.Step();    // the half-second cross-fade starts
    // 15 of the 30 frames of the fade leave Walk at half weight, and Idle has no root velocity, so
    // the speed is 2 * 0.5 = 1.
    world.Step(15);  // and is half done
    EXPECT_TRUE(near(anim.velocity(), Vector3(1, 0, 0))) << glm::length(anim.velocity());
    world.Step(15);
    EXPECT_TRUE(near(anim.velocity(), Vector3(0)));
}

TEST_F(AnimationControllerTest, RootMotionMovesTheObjectUnlessAComponentTakesItOver) {
    auto& anim = Make(kWalker);
    anim.applyRootMotion = true;
    world.Advance(1);
    EXPECT_NEAR(object.transform().position().z, 2, 1e-3);

    auto& taker = *object.AddComponent<RootTaker>();
    // Half a second at 2 units a second would carry the object on to z = 3 if the controller still
    // moved it. The callback comes once per frame, hence 30 calls.
    world.Step(30);
    EXPECT_NEAR(object.transform().position().z, 2, 1e-3) << "OnAnimatorMove replaces the motion";
    EXPECT_EQ(taker.calls, 30);
    EXPECT_NEAR(taker.lastVelocity.z, 2, 1e-5);
}

TEST_F(AnimationControllerTest, ParametersWithoutAnAssetAreKeptAndReadableThroughOperations) {
    auto& anim = *object.AddComponent<AnimationController>();
    anim.SetFloat("Speed", 1.5f);
    anim.SetInteger("Level", 3);
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 1.5f);
    EXPECT_EQ(anim.GetInteger("Level"), 3);

    const TypeRecord& type = anim.type();
    // Calls an operation by name through the type record, so the checks below cover the registered
    // operations and not just the C++ methods.
    auto call = [&](const char* op, const Json& arg) {
        OpArg a{nullptr, &arg};
        return type.FindOp(op)->Call(&anim, a, DefaultValueContext());
    };
    call("SetTrue", "walk");
    call("SetTrigger", "punch");
    EXPECT_EQ(call("GetBool", "walk"), Json(true));
    EXPECT_EQ(call("GetTrigger", "punch"), Json(true));
    EXPECT_EQ(call("GetFloat", "Speed"), Json(1.5f));
    EXPECT_EQ(call("GetInteger", "Level"), Json(3));
    // A parameter that was never set reads as false instead of failing.
    EXPECT_EQ(call("GetBool", "never set"), Json(false));
    world.Step(3);
    EXPECT_TRUE(anim.GetTrigger("punch")) << "no transition can use it";
}

TEST_F(AnimationControllerTest, DeclaredParametersKeepTheirType) {
    auto& anim = Make(R"({"parameters": [{"name": "walk", "type": "bool", "default": true}],
                          "layers": [{"states": [{"name": "A"}]}]})");
    EXPECT_TRUE(anim.GetBool("walk"));
    // A write of the wrong type is refused, not converted: 0 would otherwise turn the bool false.
    // The second identical call shows that the complaint is logged only once.
    anim.SetFloat("walk", 0);
    anim.SetFloat("walk", 0);
    EXPECT_TRUE(anim.GetBool("walk"));
    auto log = world.TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("parameter \"walk\" is a bool, not a float"), std::string::npos) << log[0];
}

TEST_F(AnimationControllerTest, BadDescriptionsNameWhatIsWrong) {
    // Each pair is a faulty description and a piece of the error it must give, which names the
    // place, key or state at fault. The misspelt "lenght" is deliberate, as unknown keys must be
    // rejected.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"layers": []})", "at least one layer"},
        {R"({"layers": [{"states": [{"name": "A", "length": 0}]}]})", "layers[0].states[0].length"},
        {R"({"layers": [{"states": [{"name": "A", "lenght": 1}]}]})", "unknown key \"lenght\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]}]})",
         "no state named \"B\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]}]})",
         "needs a condition or an exit time"},
        {R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "f", "mode": "if"}]}]}]})",
         "does not apply to the float parameter"},
        {R"({"parameters": [{"name": "f", "type": "colour"}], "layers": [{"states": [{"name": "A"}]}]})",
         "parameters[0].type"},
    };
    for (const auto& [json, fragment] : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorControllerAsset::FromJson(Json::parse(json), error)) << json;
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

// Loads a controller from the game's own content instead of inline JSON, so renaming its "walk"
// parameter or its "Walk" state breaks this test.
TEST_F(AnimationControllerTest, ContentControllerLoadsAsAnAsset) {
    Assets::SetContentRoot(HH_CONTENT_DIR);
    std::string error;
    auto asset = Assets::Load<AnimatorControllerAsset>("animation/neighbour.json", error);
    ASSERT_TRUE(asset) << error;
    auto& anim = *object.AddComponent<AnimationController>();
    anim.SetController(asset);
    anim.SetBool("walk", true);
    world.Advance(0.5);
    EXPECT_EQ(anim.GetCurrentStateName(0), "Walk");
}

}  // namespace
}  // namespace hh
