/*
 * Checks when the runtime calls component hooks as scenes load, objects are switched on and off,
 * and objects are destroyed. Recorder components append the hooks they receive to the shared list
 * g_events, and tests compare that list with an exact sequence. Small helper components count
 * updates, throw, or override one physics hook. The fixture gives each test a cleared list and a
 * World of its own, whose Step and Advance calls drive the frames. Other tests cover scaled time,
 * lookups and references to destroyed objects.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Global so that recorders on different objects write into one sequence, which makes the order
// between objects visible.
std::vector<std::string> g_events;

// Writes "<object>.<hook>" for every hook it receives.
class Recorder : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    // Counted instead of noted: the number of fixed steps depends on elapsed time and would
    // disturb the exact event lists.
    void FixedUpdate() override { ++fixedSteps; }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int fixedSteps = 0;

private:
    void Note(const char* hook) { g_events.push_back(gameObject().name + "." + hook); }
};

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

class Counter : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

// The body can be empty, because overriding the hook is what makes the type count as a listener.
class EnterListener : public Component {
public:
    void OnTriggerEnter(Collider&) override {}
};

class StayListener : public Component {
public:
    void OnTriggerStay(Collider&) override {}
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    test::World world;
};

// Keeps the events in order. The dot in front of the hook name matters: "B.LateUpdate" ends with
// "Update" but not with ".Update".
std::vector<std::string> Filter(const std::string& hook) {
    std::vector<std::string> out;
    for (auto& e : g_events)
        if (e.ends_with("." + hook)) out.push_back(e);
    return out;
}

TEST_F(LifecycleTest, SceneLoadWakesEverythingBeforeAnyStart) {
    auto& rt = world.runtime();
    auto scene = rt.NewScene("Level", 2);
    // The scene is still detached from the runtime, so components can be added without waking
    // them.
    SceneObject& a = rt.CreateObjectIn(*scene, "A");
    SceneObject& b = rt.CreateObjectIn(*scene, "B", &a);
    SceneObject& c = rt.CreateObjectIn(*scene, "C");
    a.AddComponent<Recorder>();
    b.AddComponent<Recorder>();
    c.AddComponent<Recorder>();
    EXPECT_TRUE(g_events.empty()) << "nothing wakes before the scene goes live";

    rt.SwapActiveScene(std::move(scene));
    // Objects wake parent first, and B, a child of A, comes before the next root C. Awake and
    // OnEnable run as a pair for one object before the next object begins.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake",
                                                  "C.OnEnable"}));
    g_events.clear();
    world.Step();
    // The phases do not interleave: the three Start calls finish before the first Update, and the
    // updates before the first LateUpdate.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"A.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update",
                                        "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateOfAnObjectActivatedLater) {
    SceneObject& o = world.Create("O");
    // Must come before AddComponent, since a component added to an active object in the live scene
    // wakes.
    o.SetActive(false);
    o.AddComponent<Recorder>();
    world.Step();
    EXPECT_TRUE(g_events.empty()) << "an inactive object gets no hooks, not even Awake";

    o.SetActive(true);
    // Both hooks have run by the time SetActive returns; Start waits for the next frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"O.Awake", "O.OnEnable"}));
    g_events.clear();
    world.Step(2);
    EXPECT_EQ(Filter("Start"), std::vector<std::string>{"O.Start"});
    EXPECT_EQ(Filter("Update").size(), 2u);
    EXPECT_EQ(g_events.front(), "O.Start");

    // The list is not cleared here, so the counts below cover the frames before this toggle as
    // well.
    o.SetActive(false);
    o.SetActive(true);
    world.Step();
    EXPECT_EQ(Filter("Start").size(), 1u) << "Start never runs twice";
    EXPECT_TRUE(Filter("Awake").empty()) << "nor does Awake";
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotEnabled) {
    auto& rt = world.runtime();
    auto scene = rt.NewScene("S", -1);
    SceneObject& o = rt.CreateObjectIn(*scene, "O");
    // Disabled while the scene is not yet live, so the component has never been enabled when Awake
    // comes.
    o.AddComponent<Recorder>()->SetEnabled(false);
    rt.SwapActiveScene(std::move(scene));
    world.Step();
    EXPECT_EQ(g_events, std::vector<std::string>{"O.Awake"});
    rt.FindByName("O")->GetComponent<Recorder>()->SetEnabled(true);
    world.Step();
    // The list still begins with the Awake from the load: enabling the component later adds
    // OnEnable and Start but no second Awake.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"O.Awake", "O.OnEnable", "O.Start", "O.Update", "O.LateUpdate"}));
}

TEST_F(LifecycleTest, EnableAndDisableFollowActiveInHierarchy) {
    SceneObject& parent = world.Create("P");
    SceneObject& child = world.Create("C", &parent);
    child.AddComponent<Recorder>();
    g_events.clear();
    struct Case {
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // Each row starts from the state the previous one left, so their order matters. A hook fires
    // when the child's state in the hierarchy changes, not when a flag does. In the last row the
    // child is active on its own and moves under an inactive parent, which disables it.
    std::vector<Case> cases = {
        {[&] { parent.SetActive(false); }, {"C.OnDisable"}},
        {[&] { child.SetActive(false); }, {}},  // already inactive in the hierarchy
        {[&] { parent.SetActive(true); }, {}},  // the child itself is still off
        {[&] { child.SetActive(true); }, {"C.OnEnable"}},
        {[&] { child.transform().SetParent(nullptr); }, {}},
        {[&] { parent.SetActive(false); }, {}},
        {[&] { child.transform().SetParent(&parent.transform()); }, {"C.OnDisable"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        g_events.clear();
        cases[i].act();
        EXPECT_EQ(g_events, cases[i].expected) << "case " << i;
    }
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    SceneObject& o = world.Create("Victim");
    world.Create("Child", &o).AddComponent<Recorder>();
    o.AddComponent<Recorder>();
    world.Step();
    // A Ref notices that its target is gone, where a plain reference to the object would dangle.
    Ref<SceneObject> handle(&o);
    Ref<Recorder> component(o.GetComponent<Recorder>());
    g_events.clear();

    world.runtime().Destroy(&o);
    EXPECT_TRUE(handle) << "still answers until the end of the frame";
    EXPECT_EQ(handle->name, "Victim");
    // Runs the frame at whose end the object goes; its components get no Update in that frame.
    world.Step();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    EXPECT_EQ(Filter("Update").size(), 0u) << "no Update after Destroy";
    // One from the object and one from its child, which is destroyed with it.
    EXPECT_EQ(Filter("OnDestroy").size(), 2u);
    EXPECT_EQ(world.runtime().FindByName("Child"), nullptr);
    EXPECT_THROW(handle->SetActive(true), MissingReference);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSeconds) {
    SceneObject& o = world.Create("Later");
    Ref<SceneObject> handle(&o);
    world.runtime().Destroy(&o, 0.5f);
    world.Advance(0.45);
    EXPECT_TRUE(handle);
    Time::timeScale = 0;
    // At scale 0 these two seconds add nothing, so the object's age stays at 0.45 of its 0.5
    // seconds.
    world.Advance(2);
    EXPECT_TRUE(handle) << "scaled time stands still";
    Time::timeScale = 1;
    // 0.45 + 0.1 = 0.55 scaled seconds, past the delay.
    world.Advance(0.1);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, ExceptionInOneUpdateIsLoggedAndOthersStillUpdate) {
    SceneObject& a = world.Create("A");
    // One counter sits ahead of the thrower on the same object and the other on a later object, so
    // the test sees both sides of the exception.
    auto* before = a.AddComponent<Counter>();
    a.AddComponent<Thrower>();
    auto* after = world.Create("B").AddComponent<Counter>();
    world.Step();
    EXPECT_EQ(before->updates, 1);
    EXPECT_EQ(after->updates, 1);
    EXPECT_TRUE(world.LogHas("Exception in Thrower.Update: boom"));
}

TEST_F(LifecycleTest, MissingReferenceIsContainedLikeAnyException) {
    struct UsesRef : Component {
        Ref<SceneObject> target;
        // target was never set, so the arrow throws instead of following a null pointer.
        void Start() override { target->SetActive(false); }
    };
    world.Create("O").AddComponent<UsesRef>();
    world.Step();
    EXPECT_TRUE(world.LogHas("Exception in UsesRef.Start: reference is not set"));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    auto* r = world.Create("O").AddComponent<Recorder>();
    world.Advance(1.0);
    // 50 fixed steps make one scaled second. The tolerance of one allows for a step that falls on
    // the edge of the interval. At half speed the same real second gives 25.
    EXPECT_NEAR(r->fixedSteps, 50, 1);
    Time::timeScale = 0.5f;
    int before = r->fixedSteps;
    world.Advance(1.0);
    EXPECT_NEAR(r->fixedSteps - before, 25, 1);
    Time::timeScale = 0;
    before = r->fixedSteps;
    world.Advance(1.0);
    EXPECT_EQ(r->fixedSteps, before);
}

TEST_F(LifecycleTest, ALongFrameIsCappedAtAThirdOfASecond) {
    world.runtime().Frame(5.0);
    EXPECT_FLOAT_EQ(Time::deltaTime, 1.0f / 3.0f);
    // Unscaled time takes the capped length too; realtimeSinceStartup alone counts the full 5
    // seconds.
    EXPECT_FLOAT_EQ(Time::unscaledTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup, 5.0f);
}

TEST_F(LifecycleTest, FindsSeeOnlyActiveObjectsAndKeptObjectsSurviveASceneSwap) {
    auto& rt = world.runtime();
    SceneObject& a = world.Create("Thing");
    a.tag = "Player";
    a.AddComponent<Counter>();
    SceneObject& hidden = world.Create("Hidden");
    hidden.SetActive(false);
    SceneObject& kept = world.Create("Kept");
    rt.KeepAcrossLoads(kept);

    EXPECT_EQ(rt.FindByName("Thing"), &a);
    EXPECT_EQ(rt.FindWithTag("Player"), &a);
    EXPECT_EQ(rt.FindByName("Hidden"), nullptr);
    EXPECT_EQ(rt.FindByPath("Hidden"), &hidden) << "paths reach inactive objects";
    EXPECT_NE(rt.FindObjectOfType<Counter>(), nullptr);
    a.SetActive(false);
    EXPECT_EQ(rt.FindObjectOfType<Counter>(), nullptr);

    // Taken before the swap destroys the first object, after which the plain reference a may no
    // longer be used.
    Ref<SceneObject> thing(&a), keptRef(&kept);
    rt.SwapActiveScene(rt.NewScene("Next", 1));
    EXPECT_FALSE(thing);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(rt.FindByName("Kept"), &kept);
}

// The physics world calls trigger and contact hooks only on components whose type overrides
// them; an object's own transform must not count as a listener.
TEST_F(LifecycleTest, OnlyTypesThatOverrideAPhysicsHookHearIt) {
    SceneObject& o = world.Create("Thing");
    EXPECT_FALSE(o.transform().hearsPhysicsEvents());
    EXPECT_FALSE(o.AddComponent<Counter>()->hearsPhysicsEvents());
    auto* enter = o.AddComponent<EnterListener>();
    EXPECT_TRUE(enter->hearsPhysicsEvents());
    // Listening for stay events is tracked apart from listening to physics hooks in general, so
    // overriding OnTriggerEnter does not turn it on.
    EXPECT_FALSE(enter->hearsTriggerStay());
    EXPECT_TRUE(o.AddComponent<StayListener>()->hearsTriggerStay());
}

}  // namespace
}  // namespace hh
