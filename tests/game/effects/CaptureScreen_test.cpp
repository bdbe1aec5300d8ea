/*
 * Checks that pressing K saves a numbered screenshot and keeps the next number in the preferences.
 * The fixture replaces the screen's capture function with one that records each request and can be
 * told to fail, so no image is written. A test sets the stored number or the failing names, starts
 * the component, presses the key and compares the requested names with the number stored
 * afterwards.
 */
#include "game/effects/CaptureScreen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "game/RegisterGame.h"
#include "tests/support/GameRegistered.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using Registered = test::GameRegistered;

// A screen whose captures are recorded instead of written; the names in `unwritable` fail.
class CaptureScreenTest : public ::testing::Test, private Registered {
protected:
    CaptureScreenTest() {
        Screen::SetCaptureFunction([this](const std::string& path, int superSize) {
            // Recorded before the result is decided, so failed attempts appear in the list too.
            asked.push_back(path);
            sizes.push_back(superSize);
            return unwritable.count(path) == 0;
        });
    }
    // The installed function holds a pointer to this fixture and must be removed before the
    // fixture is gone.
    ~CaptureScreenTest() override { Screen::SetCaptureFunction(nullptr); }

    void Start() {
        world.Add<CaptureScreen>(world.Create("Capture"));
        world.Step();
    }
    void PressK() {
        Input::TapKey(KeyCode::K);
        world.Step(2);
    }

    test::World world;
    std::vector<std::string> asked;
    std::vector<int> sizes;
    std::set<std::string> unwritable;
};

TEST_F(CaptureScreenTest, TheFirstPressSavesScreenshot1AndStores2) {
    Start();
    world.Step(5);
    EXPECT_TRUE(asked.empty());
    PressK();
    ASSERT_EQ(asked, std::vector<std::string>{"Screenshot1.png"});
    EXPECT_EQ(sizes, std::vector<int>{1});
    EXPECT_EQ(Prefs::GetInt("Screenshot", 0), 2);
    EXPECT_TRUE(world.LogHas("CaptureScreen: saved Screenshot1.png"));
}

TEST_F(CaptureScreenTest, TheNumberRunsOnFromTheStoredOne) {
    // Stored before the component starts, so it counts whether it is read at the start or at the
    // press.
    Prefs::SetInt("Screenshot", 4);
    Start();
    PressK();
    PressK();
    EXPECT_EQ(asked, (std::vector<std::string>{"Screenshot4.png", "Screenshot5.png"}));
    EXPECT_EQ(Prefs::GetInt("Screenshot", 0), 6);
}

TEST_F(CaptureScreenTest, ANumberThatCannotBeWrittenIsLoggedAndTheNextPressTriesTheNext) {
    unwritable = {"Screenshot1.png"};
    Start();
    PressK();
    EXPECT_TRUE(world.LogHas("Screenshot1.png could not be written; the next press tries Screenshot2.png"));
    // The number moves on after a failure as well, so one unwritable name cannot block later
    // presses.
    EXPECT_EQ(Prefs::GetInt("Screenshot", 0), 2);
    PressK();
    EXPECT_EQ(asked, (std::vector<std::string>{"Screenshot1.png", "Screenshot2.png"}));
    EXPECT_EQ(Prefs::GetInt("Screenshot", 0), 3);
}

TEST_F(CaptureScreenTest, AStoredNumberOutOfRangeStartsAtOneOrWrapsWithoutOverflow) {
    struct Case {
        int stored;
        const char* file;
        int storedAfter;
    };
    // Zero and negative numbers are replaced by 1, which then stores 2. The largest int is still
    // used for a file, but adding one would overflow, so 1 is stored instead.
    const Case cases[] = {
        {0, "Screenshot1.png", 2}, {-7, "Screenshot1.png", 2}, {2147483647, "Screenshot2147483647.png", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        test::World fresh;
        asked.clear();
        Prefs::SetInt("Screenshot", c.stored);
        // The fixture's own world gets no component here, so one key press yields exactly one
        // request.
        fresh.Add<CaptureScreen>(fresh.Create("Capture"));
        fresh.Step();
        Input::TapKey(KeyCode::K);
        fresh.Step(2);
        EXPECT_EQ(asked, std::vector<std::string>{c.file});
        EXPECT_EQ(Prefs::GetInt("Screenshot", 0), c.storedAfter);
    }
}

}  // namespace
}  // namespace hh
