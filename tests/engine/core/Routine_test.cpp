/*
 * Tests component routines, written as C++ coroutines, and calls scheduled by name, both against a
 * simulated frame clock. A Runner's routines record their progress in steps or ticks, and the
 * tests move time with Step, Advance or one long Frame before comparing the record. Starting a
 * routine runs it up to its first wait at once; what follows a wait runs inside later frames.
 * Time::timeScale is global state that two of the tests set to 0, to hold scaled time still.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/World.h"

namespace hh {
namespace {

class Runner : public Component {
public:
    std::vector<std::string> steps;

    Routine Steps(float scaled, float real) {
        steps.push_back("begin");
        co_await Seconds(scaled);
        steps.push_back("scaled");
        co_await RealSeconds(real);
        steps.push_back("real");
    }
    // Adds one tick in the start call and one in each later frame it lives through, so three steps
    // after the start give 4.
    Routine Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Tagged(std::string tag, float seconds) {
        co_await Seconds(seconds);
        steps.push_back(tag);
    }
    Routine Child() {
        co_await Seconds(0.5f);
        steps.push_back("child done");
    }
    Routine Parent() {
        co_await Child();
        steps.push_back("parent resumed");
    }
    Routine WaitLoad(AsyncOperationPtr op) {
        co_await op;
        steps.push_back("loaded");
    }
    // Waits a frame first, so the exception leaves from a frame and not from the StartRoutine
    // call.
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("bad step");
    }
    int ticks = 0;
};

struct RoutineTest : ::testing::Test {
    test::World world;
    // Must stay below world: members are initialised in declaration order, and this one is made
    // from world.
    Runner& runner = *world.Create("Runner").AddComponent<Runner>();
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    runner.StartRoutine(runner.Steps(1, 1));
    EXPECT_EQ(runner.steps, std::vector<std::string>{"begin"});
}

TEST_F(RoutineTest, ZeroSecondWaitResumesInTheNextFrame) {
    runner.StartRoutine(runner.Steps(0, 0));
    EXPECT_EQ(runner.steps.size(), 1u);
    world.Step();
    EXPECT_EQ(runner.steps.size(), 2u) << "the zero scaled wait is over in the next frame";
    world.Step();
    EXPECT_EQ(runner.steps.size(), 3u);
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroButRealWaitsDoNot) {
    Time::timeScale = 0;
    runner.StartRoutine(runner.Steps(0.5f, 0.5f));
    world.Advance(3);
    EXPECT_EQ(runner.steps, std::vector<std::string>{"begin"});
    Time::timeScale = 1;
    world.Advance(0.5);
    world.Step();
    ASSERT_EQ(runner.steps.size(), 2u);
    // The real wait began only when the scaled one ended, so the 3 s advanced earlier do not count
    // towards it.
    Time::timeScale = 0;
    world.Advance(0.5);
    world.Step();
    EXPECT_EQ(runner.steps.back(), "real");
}

TEST_F(RoutineTest, WaitEndsInTheFirstFrameWhoseTimeReachesIt) {
    // 0.1 s at 1/60 s frames: due once time >= start + 0.1, i.e. after 6 frames.
    runner.StartRoutine(runner.Tagged("done", 0.1f));
    // Five frames make about 0.083 s, short of 0.1 s; the sixth reaches it.
    world.Step(5);
    EXPECT_TRUE(runner.steps.empty());
    world.Step();
    EXPECT_EQ(runner.steps, std::vector<std::string>{"done"});
}

TEST_F(RoutineTest, RoutinesDueInTheSameFrameResumeInTheOrderTheirWaitsBegan) {
    runner.StartRoutine(runner.Tagged("first", 0.05f));
    runner.StartRoutine(runner.Tagged("second", 0.01f));
    runner.StartRoutine(runner.Tagged("third", 0.03f));
    // This one frame passes all three due times at once. Sorted by due time, the order would be
    // second, third, first.
    world.runtime().Frame(0.2);
    EXPECT_EQ(runner.steps, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingTheComponentDoesNot) {
    auto handle = runner.StartRoutine(runner.Forever());
    world.Step(3);
    EXPECT_EQ(runner.ticks, 4);
    runner.SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(runner.ticks, 6) << "a disabled component's routines go on";
    EXPECT_TRUE(handle.IsRunning());
    runner.gameObject().SetActive(false);
    world.Step(2);
    EXPECT_EQ(runner.ticks, 6);
    EXPECT_FALSE(handle.IsRunning());
    runner.gameObject().SetActive(true);
    world.Step(2);
    EXPECT_EQ(runner.ticks, 6) << "reactivation does not bring routines back";
}

TEST_F(RoutineTest, StopAllRoutinesAndStartingOnAnInactiveObject) {
    runner.StartRoutine(runner.Forever());
    runner.StartRoutine(runner.Steps(1, 1));
    runner.StopAllRoutines();
    EXPECT_EQ(world.runtime().routines().RunningCount(), 0u);
    runner.gameObject().SetActive(false);
    // On an inactive object not even the first step runs: ticks keeps the 1 from the first
    // Forever.
    EXPECT_FALSE(runner.StartRoutine(runner.Forever()).IsRunning());
    EXPECT_EQ(runner.ticks, 1);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
    runner.StartRoutine(runner.Parent());
    world.Advance(0.5);
    // The child ends in the frame that reaches 0.5 s, but its parent resumes one frame later.
    ASSERT_EQ(runner.steps, std::vector<std::string>{"child done"});
    world.Step();
    EXPECT_EQ(runner.steps, (std::vector<std::string>{"child done", "parent resumed"}));
}

TEST_F(RoutineTest, AwaitingAnAsynchronousOperation) {
    auto op = std::make_shared<AsyncOperation>();
    runner.StartRoutine(runner.WaitLoad(op));
    world.Step(3);
    EXPECT_TRUE(runner.steps.empty());
    op->Complete();
    world.Step();
    EXPECT_EQ(runner.steps, std::vector<std::string>{"loaded"});
}

TEST_F(RoutineTest, ExceptionInAStepIsLoggedAndEndsOnlyThatRoutine) {
    auto bad = runner.StartRoutine(runner.Throws());
    auto good = runner.StartRoutine(runner.Forever());
    world.Step(2);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    EXPECT_TRUE(world.LogHas("Exception in Runner.Routine: bad step"));
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    auto handle = runner.StartRoutine(runner.Forever());
    world.runtime().Destroy(&runner.gameObject());
    world.Step(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(world.runtime().routines().RunningCount(), 0u);
}

class Scheduled : public Component {
public:
    // Invoke and InvokeRepeating find a method by the name given here. "Missing" is not among
    // them, so invoking it is logged.
    static void Describe(TypeInfo<Scheduled>& t) {
        t.Op("Tick", &Scheduled::Tick).Op("Once", &Scheduled::Once);
    }
    void Tick() { ticks.push_back(Time::time); }
    void Once() { ++once; }
    std::vector<float> ticks;
    int once = 0;
};

TEST(ScheduledCallsTest, InvokeRunsOnScaledTimeAndCanBeCancelled) {
    test::World world(0.01);
    auto& s = *world.Create("S").AddComponent<Scheduled>();
    s.Invoke("Once", 0.3f);
    EXPECT_TRUE(s.IsInvoking("Once"));
    world.Advance(0.25);
    EXPECT_EQ(s.once, 0);
    Time::timeScale = 0;
    world.Advance(1);
    EXPECT_EQ(s.once, 0);
    Time::timeScale = 1;
    // Scaled time since the Invoke becomes 0.25 + 0 + 0.1 = 0.35 s, past the 0.3 s delay; the
    // second spent at scale 0 added nothing.
    world.Advance(0.1);
    EXPECT_EQ(s.once, 1);
    EXPECT_FALSE(s.IsInvoking());

    s.InvokeRepeating("Tick", 0.2f, 0.2f);
    world.Advance(1.0);
    // Calls fall at 0.2, 0.4, 0.6, 0.8 and 1.0 s after the start, the last one at the very end of
    // the span.
    EXPECT_EQ(s.ticks.size(), 5u);
    s.CancelInvoke("Tick");
    world.Advance(1.0);
    EXPECT_EQ(s.ticks.size(), 5u);

    s.Invoke("Missing", 0.1f);
    EXPECT_TRUE(world.LogHas("Invoke: Scheduled has no operation \"Missing\""));
    s.SetEnabled(false);
    s.Invoke("Once", 0.1f);
    world.Advance(0.2);
    EXPECT_EQ(s.once, 2) << "a disabled component's scheduled calls still run";
}

}  // namespace
}  // namespace hh
