/*
 * Checks the bindings in UIButton.onClick, each of which names a target object, a type, an
 * operation and an argument to call when the button is clicked. Receiver offers operations by name
 * and records its calls, so the tests can see what ran, in which order and with what argument. A
 * binding that fails is logged and the next one still runs, and cloning an object tree points its
 * bindings at the copies.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RegisterEngineUI.h"
#include "engine/ui/UIButton.h"
#include "tests/support/World.h"

namespace hh {
namespace {

class Receiver : public Component {
public:
    // These strings are the names a binding's op is matched against, so "Fly" finds nothing. The
    // parameter types matter too: StartLevel takes an int and refuses "three".
    static void Describe(TypeInfo<Receiver>& t) {
        t.Op("StartLevel", &Receiver::StartLevel).Op("Quit", &Receiver::Quit).Op("Say", &Receiver::Say);
    }
    void StartLevel(int level) { calls.push_back("StartLevel " + std::to_string(level)); }
    void Quit() { calls.push_back("Quit"); }
    void Say(std::string text) { calls.push_back("Say " + text); }
    std::vector<std::string> calls;
};

TEST(UIButtonTest, ClickBindingsCallTheirOperationsWithTheirArguments) {
    test::World world;
    RegisterEngineUI(TypeRegistry::Instance());
    SceneObject& canvas = world.Create("Canvas");
    world.Add<Canvas>(canvas);
    SceneObject& manager = world.Create("GameManager");
    auto& receiver = world.Add<Receiver>(manager);
    SceneObject& panel = world.Create("Panel", &canvas);
    SceneObject& button = world.Create("Play", &canvas);
    auto& play = world.Add<UIButton>(button);

    // The bindings as a scene file gives them; a bad one in the middle is logged and skipped.
    const Json bindings = Json::parse(R"([
        {"target": "@GameManager", "type": "Receiver", "op": "StartLevel", "arg": 3},
        {"target": "@GameManager", "type": "Receiver", "op": "Fly"},
        {"target": "@GameManager", "type": "Receiver", "op": "Quit"},
        {"target": "@Canvas/Panel", "type": "SceneObject", "op": "SetActive", "arg": false},
        {"target": "@GameManager", "type": "Receiver", "op": "StartLevel", "arg": "three"},
        {"target": "@GameManager", "type": "Receiver", "op": "Say", "arg": "hello"}
    ])");
    TypeRegistry::Instance().Get<UIButton>().FindField("onClick")->Read(&play, bindings,
                                                                        DefaultValueContext());
    // Reading keeps all six bindings, the two bad ones included; their faults come out only at the
    // click.
    ASSERT_EQ(play.onClick.size(), 6u);
    EXPECT_EQ(play.onClick[0].target.Get(), &manager);

    EXPECT_TRUE(play.SimulateClick());  // no other element: it fills the canvas
    // The calls follow the order of the bindings. SetActive goes to the panel instead of the
    // receiver, so it is checked separately below.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"StartLevel 3", "Quit", "Say hello"}));
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(world.LogHas("Exception in UIButton.onClick: Receiver has no operation \"Fly\""));
    EXPECT_TRUE(world.LogHas("Exception in UIButton.onClick: expected an integer, got \"three\""));

    // A binding whose target has been destroyed is skipped quietly (a shared button outlives the
    // props it serves); one whose target was never set is a fault of the scene and logged.
    receiver.calls.clear();
    world.runtime().Destroy(&manager);
    world.Step();
    // Empties the log, so that the comparison below sees only what the next click writes.
    world.TakeLog();
    play.onClick.push_back({Ref<SceneObject>(), "Receiver", "Quit", Json()});
    play.Click();
    // The five bindings to the destroyed manager add nothing, not even the two that failed before,
    // so the unset target is the only entry.
    EXPECT_EQ(world.TakeLog(),
              (std::vector<std::string>{
                  "Exception in UIButton.onClick: the target of a binding to Receiver.Quit is not set"}));
}

TEST(UIButtonTest, BindingsSurviveCloningAndPointAtTheCopies) {
    test::World world;
    SceneObject& dialog = world.Create("Dialog");
    world.Add<Canvas>(dialog);
    SceneObject& box = world.Create("Box", &dialog);
    SceneObject& close = world.Create("Close", &dialog);
    auto& button = world.Add<UIButton>(close);
    // Both the button and its target lie inside the dialog, so cloning the dialog copies both.
    button.onClick.push_back({&box, "SceneObject", "SetActive", false});

    SceneObject* copy = world.runtime().Instantiate(dialog);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->transform().Find("Close")->gameObject().GetComponent<UIButton>();
    ASSERT_NE(copied, nullptr);
    // If the copy still pointed at the first Box, closing the cloned dialog would hide the
    // original's box.
    EXPECT_EQ(copied->onClick[0].target.Get(), &copy->transform().Find("Box")->gameObject());
    EXPECT_EQ(copied->onClick[0].arg, Json(false));
}

}  // namespace
}  // namespace hh
