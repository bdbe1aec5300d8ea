/*
 * Checks a typewriter that reveals a string in a text element letter by letter and enables a
 * button once the string is complete. The fixture puts the typewriter, its audio source, the
 * button and the target into one world, and each test starts a typing and then steps frames,
 * because letters appear only as frames pass. The tests cover pacing, empty and non-ASCII text,
 * stopped time, overlapping typings, the letter sound and deactivation in mid-text.
 */
#include "game/effects/AnimateText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RegisterEngineAudio.h"
#include "engine/core/Time.h"
#include "engine/ui/RegisterEngineUI.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/RegisterGame.h"
#include "tests/support/World.h"

namespace hh {
namespace {

std::shared_ptr<AudioClip> Tick() {
    // 4410 mono samples at 44100 Hz last 0.1 s, while letters come four frames, about 0.067 s,
    // apart. The sound is therefore still playing when the second letter arrives.
    return std::make_shared<AudioClip>("tick", std::vector<float>(4410, 0.0f), 1, 44100);
}

// A typewriter on its own object with an audio source, an OK button shown disabled and a target
// text that shows something before typing begins.
class AnimateTextTest : public ::testing::Test {
protected:
    AnimateTextTest() {
        RegisterEngineUI(TypeRegistry::Instance());
        RegisterEngineAudio(TypeRegistry::Instance());
        RegisterGame(TypeRegistry::Instance());
        SceneObject& typer = world.Create("GameManager");
        source = &world.Add<AudioSource>(typer);
        typewriter = &world.Add<AnimateText>(typer);
        target = &world.Add<UIText>(world.Create("Objective"));
        target->text = "before";
        ok = &world.Add<UIButton>(world.Create("Ok"));
        // Starts disabled so that finding it enabled shows that a typing finished.
        ok->interactable = false;
        typewriter->okBtn = ok;
        world.Step();
    }

    // The target's text after each of `frames` frames.
    std::vector<std::string> Frames(int frames) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            // The step comes before the reading, so entry i holds the text after frame i + 1 and a
            // letter due on the fourth frame is at index 3.
            world.Step();
            shown.push_back(target->text);
        }
        return shown;
    }

    void TearDown() override {
        for (const std::string& line : LogSinks::Captured())
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
    }

    test::World world;
    AudioSource* source = nullptr;
    AnimateText* typewriter = nullptr;
    UIText* target = nullptr;
    UIButton* ok = nullptr;
};

TEST_F(AnimateTextTest, RevealsOneCharacterPerIntervalAndEnablesOkWithTheLast) {
    typewriter->DoTypeLetters("abc", target, false);
    EXPECT_EQ(target->text, "before") << "the target keeps its text until the first character";

    // 0.055 s is four frames at 60 a second, each wait counting from the frame that began it.
    std::vector<std::string> shown = Frames(12);
    // Three frames are 0.05 s, short of the interval, and the fourth passes it. As the excess is
    // not carried over, letters fall on frames 4, 8 and 12; with carrying, the third would come at
    // 0.165 s, on frame 10.
    std::vector<std::string> expected = {"before", "before", "before", "a",  "a",  "a",
                                         "a",      "ab",     "ab",     "ab", "ab", "abc"};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(ok->interactable);
}

TEST_F(AnimateTextTest, OkStaysDisabledUntilTheWholeTextStands) {
    typewriter->DoTypeLetters("abc", target, false);
    // One frame short of the twelfth, on which the last letter is due.
    world.Step(11);
    EXPECT_EQ(target->text, "ab");
    EXPECT_FALSE(ok->interactable);
}

TEST_F(AnimateTextTest, EmptyTextEnablesOkWithinTheCallAndLeavesTheTarget) {
    typewriter->DoTypeLetters("", target, false);
    // Checked before any step, so the button cannot have waited for a later frame.
    EXPECT_TRUE(ok->interactable);
    world.Step(10);
    EXPECT_EQ(target->text, "before");
}

TEST_F(AnimateTextTest, AtTimeScaleZeroOnlyRealTimeTypingProceeds) {
    struct Case {
        bool isRealTime;
        std::string shownAfterOneSecond;
    };
    for (const Case& c : {Case{false, "before"}, Case{true, "Find a key.."}}) {
        SCOPED_TRACE(c.isRealTime ? "real time" : "scaled time");
        target->text = "before";
        Time::timeScale = 0;
        typewriter->DoTypeLetters("Find a key..", target, c.isRealTime);
        // Twelve letters at four frames each need 48 frames, or 0.8 s, so one second is enough for
        // the whole text.
        world.Advance(1.0);
        EXPECT_EQ(target->text, c.shownAfterOneSecond);
        // Ends the typing that stalled at scale zero; left alive, it would go on once time runs
        // again and write into the target during the next case.
        typewriter->StopAllRoutines();
        Time::timeScale = 1;
    }
}

TEST_F(AnimateTextTest, TypesUtf16CodeUnits) {
    // "é" is one code unit; the musical symbol is a surrogate pair, two steps, shown whole.
    typewriter->DoTypeLetters("\xC3\xA9\xF0\x9D\x84\x9E!", target, false);
    // Four code units at four frames each take 16 frames, though the text shows only three
    // characters.
    std::vector<std::string> shown = Frames(16);
    EXPECT_EQ(shown[3], "\xC3\xA9");
    EXPECT_EQ(shown[7], "\xC3\xA9") << "half a surrogate pair cannot be shown";
    EXPECT_EQ(shown[11], "\xC3\xA9\xF0\x9D\x84\x9E");
    EXPECT_EQ(shown[15], "\xC3\xA9\xF0\x9D\x84\x9E!");
    EXPECT_TRUE(ok->interactable);
}

TEST_F(AnimateTextTest, TwoTypingsIntoOneTargetLeaveTheLaterFinisher) {
    typewriter->DoTypeLetters("long line", target, false);
    world.Step(4);
    // The first typing has nine letters and ends on frame 36; this one begins after frame 4 and
    // ends on frame 12. Each writes its own text so far, so the longer one overwrites "hi".
    typewriter->DoTypeLetters("hi", target, false);
    world.Advance(1.0);
    EXPECT_EQ(target->text, "long line");
}

TEST_F(AnimateTextTest, TypingSoundPlaysOnlyWhenSet) {
    typewriter->DoTypeLetters("ab", target, false);
    world.Step(8);
    EXPECT_EQ(source->clip, nullptr) << "no typing sound: the source is never touched";
    EXPECT_FALSE(source->isPlaying());

    auto tick = Tick();
    typewriter->letterType = tick;
    typewriter->DoTypeLetters("ab", target, false);
    world.Step(4);
    EXPECT_EQ(source->clip, tick);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AnimateTextTest, ASoundStillPlayingIsNotRestarted) {
    // A clip longer than a letter: the second letter finds it playing and leaves it be.
    typewriter->letterType = Tick();
    typewriter->DoTypeLetters("ab", target, false);
    world.Step(4);
    const float afterFirst = source->time();
    world.Step(4);
    // A restart at the second letter would put the position back to where it stood after the
    // first, not beyond it.
    EXPECT_GT(source->time(), afterFirst);
}

TEST_F(AnimateTextTest, DeactivatingTheTypewriterEndsItsTyping) {
    typewriter->DoTypeLetters("abc", target, false);
    world.Step(4);
    typewriter->gameObject().SetActive(false);
    world.Advance(1.0);
    EXPECT_EQ(target->text, "a");
    EXPECT_FALSE(ok->interactable);
}

}  // namespace
}  // namespace hh
