/*
 * Checks that input fed between frames becomes visible when a frame begins, and how long it stays
 * so. A test feeds presses, axis values, pointer movement or touches, calls Frames, which runs
 * Input::BeginFrame, and then reads the result. Input is used through static calls, so its state
 * outlives a test; the InputTest fixture resets it before and after, and tests that loop over
 * input sequences reset it between rows. The last tests cover key and touch phase names and need
 * no frames.
 */
#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace hh {
namespace {

// At this length one frame moves a smoothed axis by 3 * 1/60 = 0.05, the step the axis tests count
// in.
constexpr float kFrame = 1.0f / 60.0f;

// One switch as seen in a single frame. The constants and the Read helpers fill it by position, so
// swapping two of the bools would still compile but mix up their meaning.
struct Reading {
    bool held = false;
    bool down = false;
    bool up = false;
    bool operator==(const Reading&) const = default;
};

// Lets GoogleTest print the flags when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Reading& r) {
    return out << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}

// The states a switch passes through. The frame of a press already counts as held, while the frame
// of a release no longer does.
constexpr Reading kReleased{};
constexpr Reading kWentDown{true, true, false};
constexpr Reading kHeld{true, false, false};
constexpr Reading kWentUp{false, false, true};

class InputTest : public ::testing::Test {
protected:
    // Clears what an earlier test may have left in the static state; the reset in TearDown keeps
    // this test's input from reaching a later one.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    static void Frames(int count, float seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            Input::BeginFrame(seconds);
        }
    }
};

// No frame begins between the three queries, so they describe the same moment.
Reading ReadKey(KeyCode key) {
    return {Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)};
}

// A button name answers to its bound keys as well as to scripted presses: Space reads as Jump, and
// PressButton("Submit") reads as Submit.
Reading ReadButton(const char* name) {
    return {Input::GetButton(name), Input::GetButtonDown(name), Input::GetButtonUp(name)};
}

Reading ReadMouse(int button) {
    return {Input::GetMouseButton(button), Input::GetMouseButtonDown(button),
            Input::GetMouseButtonUp(button)};
}

// The same press / hold / release / tap sequence through every way of feeding and reading a switch.
TEST_F(InputTest, SwitchesGoDownForOneFrameStayHeldAndGoUpInTheReleaseFrame) {
    // feed and tap drive a switch and read looks at it, possibly by another route, so one row can
    // press a key and read a button name.
    struct Case {
        const char* name;
        std::function<void(bool down)> feed;
        std::function<void()> tap;
        std::function<Reading()> read;
    };
    // Builds the feed function for one key. The inner lambda copies k because the outer call has
    // returned by the time a row runs.
    auto key = [](KeyCode k) { return [k](bool down) { down ? Input::PressKey(k) : Input::ReleaseKey(k); }; };
    // Some rows cross the routes: Fire1 is fed as KeyCode::Mouse0 but tapped as mouse button 0,
    // and both must move the same switch.
    const std::vector<Case> cases{
        {"A by GetKey", key(KeyCode::A), [] { Input::TapKey(KeyCode::A); },
         [] { return ReadKey(KeyCode::A); }},
        {"mouse 0 by GetMouseButton", [](bool down) { down ? Input::PressMouse(0) : Input::ReleaseMouse(0); },
         [] { Input::TapMouse(0); }, [] { return ReadMouse(0); }},
        {"mouse 1 by GetKey(Mouse1)", [](bool down) { down ? Input::PressMouse(1) : Input::ReleaseMouse(1); },
         [] { Input::TapMouse(1); }, [] { return ReadKey(KeyCode::Mouse1); }},
        {"Space as Jump", key(KeyCode::Space), [] { Input::TapKey(KeyCode::Space); },
         [] { return ReadButton("Jump"); }},
        {"Mouse0 as Fire1", key(KeyCode::Mouse0), [] { Input::TapMouse(0); },
         [] { return ReadButton("Fire1"); }},
        {"Escape as Cancel", key(KeyCode::Escape), [] { Input::TapKey(KeyCode::Escape); },
         [] { return ReadButton("Cancel"); }},
        {"scripted Submit",
         [](bool down) { down ? Input::PressButton("Submit") : Input::ReleaseButton("Submit"); },
         [] { Input::TapButton("Submit"); }, [] { return ReadButton("Submit"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();

        c.feed(true);
        EXPECT_EQ(c.read(), kReleased) << "a press is invisible until the next frame";
        Frames(1);
        EXPECT_EQ(c.read(), kWentDown);
        Frames(1);
        EXPECT_EQ(c.read(), kHeld);
        c.feed(false);
        EXPECT_EQ(c.read(), kHeld) << "a release is invisible until the next frame";
        Frames(1);
        EXPECT_EQ(c.read(), kWentUp);
        Frames(1);
        EXPECT_EQ(c.read(), kReleased);

        // A tap queues a press and a release together. They come out in separate frames, so the
        // switch reads down, then up, with no plain held frame between.
        c.tap();
        Frames(1);
        EXPECT_EQ(c.read(), kWentDown) << "tap";
        Frames(1);
        EXPECT_EQ(c.read(), kWentUp) << "tap";
        Frames(1);
        EXPECT_EQ(c.read(), kReleased) << "tap";
    }
}

TEST_F(InputTest, ChangesFedBetweenFramesAreSpreadOneChangePerFrame) {
    // heldBefore sets the starting state, fed is queued before a frame runs, and frames[i] is what
    // frame i + 1 must read.
    struct Case {
        const char* name;
        bool heldBefore;
        std::vector<bool> fed;  // true = press
        std::vector<Reading> frames;
    };
    // A change that alters nothing takes no frame of its own. With the key held, "press, release"
    // skips the press and goes up in frame 1. From rest, "press, release, press" needs three
    // frames for its three changes and reads as held in the fourth.
    const std::vector<Case> cases{
        {"press, release", false, {true, false}, {kWentDown, kWentUp, kReleased}},
        {"press, release, press", false, {true, false, true}, {kWentDown, kWentUp, kWentDown, kHeld}},
        {"press twice", false, {true, true}, {kWentDown, kHeld, kHeld}},
        {"release, press while held", true, {false, true}, {kWentUp, kWentDown, kHeld}},
        {"press, release while held", true, {true, false}, {kWentUp, kReleased}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        if (c.heldBefore) {
            Input::PressKey(KeyCode::E);
            // After one frame the key would still read as just pressed; the second leaves it
            // plainly held.
            Frames(2);
        }
        for (bool down : c.fed) {
            down ? Input::PressKey(KeyCode::E) : Input::ReleaseKey(KeyCode::E);
        }
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Frames(1);
            EXPECT_EQ(ReadKey(KeyCode::E), c.frames[i]) << "frame " << i + 1;
        }
    }
}

// anyKeyDown lasts for the frame of the press, while anyKey lasts as long as something is held.
TEST_F(InputTest, AnyKeyCountsKeysPointerButtonsAndScriptedButtons) {
    Input::PressKey(KeyCode::K);
    Frames(1);
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());
    Frames(1);
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());
    Input::ReleaseKey(KeyCode::K);
    Frames(1);
    EXPECT_FALSE(Input::anyKey());

    Input::TapMouse(2);
    Frames(1);
    EXPECT_TRUE(Input::anyKeyDown());
    // Uses up the release half of the mouse tap, so the next down can only come from the Jump
    // button.
    Frames(1);
    Input::TapButton("Jump");
    Frames(1);
    EXPECT_TRUE(Input::anyKeyDown());
}

TEST_F(InputTest, UnknownNamesAreRejectedAndReadAsRest) {
    for (const char* name : {"Jump", "Fire1", "Fire2", "Fire3", "Submit", "Cancel"}) {
        EXPECT_TRUE(Input::IsKnownButton(name)) << name;
    }
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"}) {
        EXPECT_TRUE(Input::IsKnownAxis(name)) << name;
    }
    // Names are case-sensitive, and buttons and axes are separate sets: an axis name is not a
    // button, nor the reverse.
    EXPECT_FALSE(Input::IsKnownButton("jump"));
    EXPECT_FALSE(Input::IsKnownButton("Horizontal"));
    EXPECT_FALSE(Input::IsKnownAxis("horizontal"));
    EXPECT_FALSE(Input::IsKnownAxis("Jump"));

    // Unknown names are dropped without an exception and leave no trace, not even in anyKeyDown.
    Input::PressButton("Crouch");
    Input::SetAxis("Lean", 1.0f);
    Frames(1);
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetButton("Crouch"));
    EXPECT_EQ(Input::GetAxisRaw("Lean"), 0.0f);
}

TEST_F(InputTest, KeyAxesReadTheirKeysPlusTheScriptedValueClamped) {
    struct Case {
        std::vector<KeyCode> keys;
        float scriptedHorizontal;
        float scriptedVertical;
        float horizontal;
        float vertical;
    };
    using K = KeyCode;
    // The raw value is keys plus script, kept within -1 and 1. W with 0.5 sums to 1.5 and reads 1,
    // W with -0.25 reads 0.75, and a scripted 3 reads 1. A and D cancel out, while D with
    // RightArrow still reads 1.
    const std::vector<Case> cases{
        {{}, 0, 0, 0, 0},
        {{K::D}, 0, 0, 1, 0},
        {{K::A}, 0, 0, -1, 0},
        {{K::A, K::D}, 0, 0, 0, 0},
        {{K::D, K::RightArrow}, 0, 0, 1, 0},
        {{K::LeftArrow}, 0, 0, -1, 0},
        {{K::W}, 0, 0, 0, 1},
        {{K::S}, 0, 0, 0, -1},
        {{K::UpArrow}, 0, 0, 0, 1},
        {{K::DownArrow, K::LeftArrow}, 0, 0, -1, -1},
        {{}, 0, 0.5f, 0, 0.5f},
        {{K::W}, 0, 0.5f, 0, 1},
        {{K::W}, 0, -0.25f, 0, 0.75f},
        {{}, 3, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Input::Reset();
        // Gathers the key names for the failure message alone.
        std::string keys;
        for (KeyCode k : c.keys) {
            Input::PressKey(k);
            keys += std::string(KeyCodeName(k)) + " ";
        }
        SCOPED_TRACE("keys " + keys + "scripted " + std::to_string(c.scriptedHorizontal) + ", " +
                     std::to_string(c.scriptedVertical));
        Input::SetAxis("Horizontal", c.scriptedHorizontal);
        Input::SetAxis("Vertical", c.scriptedVertical);
        Frames(1);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
    }
}

TEST_F(InputTest, SmoothedAxisMovesThreeUnitsPerSecondAndSnapsThroughZeroOnReversal) {
    Input::PressKey(KeyCode::D);
    Frames(1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.05f, 1e-5f);
    Frames(9);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5f);
    // 19 frames of 0.05 make 0.95. The checks step around frame 20, where float rounding could
    // leave the sum just short of 1; by frame 21 it has been clamped to exactly 1.
    Frames(9);
    EXPECT_LT(Input::GetAxis("Horizontal"), 1.0f) << "after 19 frames";
    Frames(2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "after 21 frames";

    Input::ReleaseKey(KeyCode::D);
    Frames(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5f) << "falls back at the same rate";
    // One frame more than the ten that 0.5 needs, again so that rounding cannot leave a remainder.
    Frames(11);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    Input::PressKey(KeyCode::D);
    Frames(21);
    // The two keys are different switches, so the release of D and the press of A both land in the
    // next frame. The axis drops from 1 to 0 at once and then moves one step, to -0.05; without
    // the snap it would read 0.95.
    Input::ReleaseKey(KeyCode::D);
    Input::PressKey(KeyCode::A);
    Frames(1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-5f) << "reversal starts from 0";

    Input::ReleaseKey(KeyCode::A);
    Frames(21);
    Input::PressKey(KeyCode::W);
    // One frame of 0.1 seconds moves the axis by 3 * 0.1 = 0.3, so the rate depends on time and
    // not on the number of frames.
    Frames(1, 0.1f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5f) << "advances by the frame's length";
}

TEST_F(InputTest, SmoothedAxisSettlesOnTheScriptedValue) {
    Input::SetAxis("Vertical", 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.5f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.05f, 1e-5f);
    // 21 steps of 0.05 would reach 1.05, but the axis stops at its target of 0.5.
    Frames(20);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);

    Input::SetAxis("Vertical", 0.0f);
    Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputTest, PointerMovementAndScrollLastOneFrame) {
    // Movements fed before one frame add up: x is 10 + 5 = 15 and y is -20. The mouse axes report
    // a tenth of that, 1.5 and -2, while scroll is passed on unscaled.
    Input::MoveMouse({10, -20});
    Input::MoveMouse({5, 0});
    Input::Scroll({0, 2});
    Input::SetMousePosition({100, 50});
    // The position, too, waits for the next frame.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0));
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 2.0f);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 2));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 50));

    Frames(1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0));
    // Unlike movement and scroll, the position is a state and stays until it is set again.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 50));
}

// Returns the phases in list order, so one comparison checks the number of touches, their order
// and their phases.
std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> phases;
    for (const Touch& t : Input::touches()) {
        phases.push_back(t.phase);
    }
    return phases;
}

TEST_F(InputTest, TouchesPersistTurnStationaryAndLeaveAfterEnding) {
    using P = TouchPhase;
    Input::SetTouches({{0, {10, 20}, {0, 0}, P::Began}});
    EXPECT_EQ(Input::touchCount(), 0);
    Frames(1);
    EXPECT_EQ(Phases(), std::vector{P::Began});
    // No new list was fed, so the touch is kept and turns Stationary instead of vanishing.
    Frames(1);
    EXPECT_EQ(Phases(), std::vector{P::Stationary});

    Input::SetTouches({{0, {15, 20}, {5, 0}, P::Moved}, {1, {50, 50}, {0, 0}, P::Began}});
    Frames(1);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(Phases(), (std::vector{P::Moved, P::Began}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 0));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Frames(1);
    EXPECT_EQ(Phases(), (std::vector{P::Stationary, P::Stationary}));
    // The movement belongs to the frame that reported it; the position it led to remains.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(15, 20));
    // Two touches are present, so index 2 is the first one out of range.
    EXPECT_THROW((void)Input::GetTouch(2), std::out_of_range);

    // Two lists fed before one frame are both seen, one per frame.
    Input::SetTouches({{0, {15, 20}, {0, 0}, P::Ended}, {1, {50, 50}, {0, 0}, P::Stationary}});
    Input::SetTouches({{1, {50, 50}, {0, 0}, P::Canceled}});
    Frames(1);
    EXPECT_EQ(Phases(), (std::vector{P::Ended, P::Stationary}));
    Frames(1);
    EXPECT_EQ(Phases(), std::vector{P::Canceled});
    // Ended and Canceled are shown for one frame and do not turn Stationary, so the list is now
    // empty.
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

// A flood of touches (200,000 in one list, thousands of lists before a frame) is bounded: one
// frame holds at most kMaxTouches, and the lists waiting are bounded too, the newest kept last.
TEST_F(InputTest, AFloodOfTouchesIsCappedPerFrameAndPerQueue) {
    using P = TouchPhase;
    std::vector<Touch> flood(200000, Touch{0, {1, 1}, {0, 0}, P::Began});
    Input::SetTouches(flood);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), static_cast<int>(Input::kMaxTouches));

    // Lists replace one another frame by frame, so without a bound on the queue this would take
    // 5000 frames to work through.
    for (int i = 0; i < 5000; ++i) Input::SetTouches({{i, {2, 2}, {0, 0}, P::Moved}});
    Input::SetTouches({{77, {3, 3}, {0, 0}, P::Ended}});
    int frames = 0;
    // The flood's touches are still present here, all with finger 0, so the loop has to run at
    // least one frame.
    while (Input::touchCount() == 0 || Input::GetTouch(0).fingerId != 77) {
        Frames(1);
        ASSERT_LE(++frames, static_cast<int>(Input::kMaxPendingTouchLists)) << "the newest list comes last";
    }
    // Finger 77 also occurs in the 5000 lists, as Moved. A stop at that earlier list would leave a
    // touch behind here; an empty count shows that the loop reached the Ended one.
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ResetForgetsStateAndWhatWasFed) {
    Input::PressKey(KeyCode::A);
    Input::SetAxis("Horizontal", 1.0f);
    Frames(1);
    // From here on the input is fed but not yet seen by a frame, so the test covers waiting
    // changes as well as the held A.
    Input::PressKey(KeyCode::D);
    Input::MoveMouse({10, 0});
    Input::SetTouches({{}});
    Input::Reset();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    // Anything still queued after the reset would show up in this frame.
    Frames(1);
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(KeyCodeNames, ParseTheEnumeratorNamesAndLowerCaseLetters) {
    struct Case {
        const char* name;
        std::optional<KeyCode> key;
    };
    // A lone letter may be lower case, but longer names must match exactly: "escape" is refused,
    // and so are near misses such as "F13" and " A". A digit key goes by "Alpha1", not "1".
    const std::vector<Case> cases{
        {"A", KeyCode::A},           {"a", KeyCode::A},
        {"z", KeyCode::Z},           {"Escape", KeyCode::Escape},
        {"Space", KeyCode::Space},   {"UpArrow", KeyCode::UpArrow},
        {"F1", KeyCode::F1},         {"F12", KeyCode::F12},
        {"Alpha1", KeyCode::Alpha1}, {"LeftShift", KeyCode::LeftShift},
        {"Mouse2", KeyCode::Mouse2}, {"", std::nullopt},
        {"escape", std::nullopt},    {"AA", std::nullopt},
        {"F13", std::nullopt},       {"Alpha10", std::nullopt},
        {"1", std::nullopt},         {" A", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeFromName(c.name), c.key) << '"' << c.name << '"';
    }
}

TEST(KeyCodeNames, EveryKeyReadsBackFromItsName) {
    for (int i = 0; i < kKeyCodeCount; ++i) {
        // Relies on the enumerators running from 0 to kKeyCodeCount - 1 without gaps. Two keys
        // sharing a name would fail, since that name can read back as just one of them.
        auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << i << " " << KeyCodeName(key);
    }
}

TEST(TouchPhaseNames, ParseInAnyCase) {
    struct Case {
        const char* name;
        std::optional<TouchPhase> phase;
    };
    // Case is ignored but the whole word must match, so "move" and the spelling "cancelled" are
    // refused.
    const std::vector<Case> cases{
        {"began", TouchPhase::Began},
        {"Moved", TouchPhase::Moved},
        {"STATIONARY", TouchPhase::Stationary},
        {"ended", TouchPhase::Ended},
        {"canceled", TouchPhase::Canceled},
        {"cancelled", std::nullopt},
        {"", std::nullopt},
        {"move", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TouchPhaseFromName(c.name), c.phase) << '"' << c.name << '"';
    }
}

}  // namespace
}  // namespace hh
