/*
 * Tests what the tweens have in common: the shape of the easing curves, and the fields and
 * operations that scene data reaches through the type registry. The curves are sampled directly,
 * without a world; the field test needs a TweenWorld, whose constructor registers the tween types.
 */
#include "kits/tween/Tween.h"

#include <gtest/gtest.h>

#include "tests/kits/tween/TweenTestSupport.h"

namespace hh {
namespace {

TEST(TweenTest, EasesRunFromStartToEndWithoutTurningBack) {
    for (TweenEase ease : {TweenEase::Linear, TweenEase::EaseIn, TweenEase::EaseOut, TweenEase::EaseInOut}) {
        SCOPED_TRACE(EnumName(ease));
        // Both ends are compared exactly, so that a finished tween can land on its end value and
        // not merely near it.
        EXPECT_EQ(EvaluateEase(ease, 0), 0);
        EXPECT_EQ(EvaluateEase(ease, 1), 1);
        float previous = 0;
        // Samples the curve at every hundredth. A flat stretch would pass; a step backwards would
        // not.
        for (int i = 1; i <= 100; ++i) {
            float v = EvaluateEase(ease, i / 100.0f);
            EXPECT_GE(v, previous);
            previous = v;
        }
    }
    // Easing in starts slow, easing out starts fast, in-and-out is slow at both ends.
    EXPECT_LT(EvaluateEase(TweenEase::EaseIn, 0.25f), 0.25f);
    EXPECT_GT(EvaluateEase(TweenEase::EaseOut, 0.25f), 0.25f);
    EXPECT_LT(EvaluateEase(TweenEase::EaseInOut, 0.25f), 0.25f);
    EXPECT_GT(EvaluateEase(TweenEase::EaseInOut, 0.75f), 0.75f);
}

// The tweens' scene fields read as scene files write them and read back the same.
TEST(TweenTest, SceneFieldsReadAndWriteBack) {
    test::TweenWorld world;
    struct Case {
        const char* type;
        const char* field;
        const char* json;
    };
    // The raw strings keep the inner quotes, so "EaseOut" parses as a JSON string. Fractions such
    // as 0.75 and 1.25 are exact in binary and can come back equal from a float.
    const Case cases[] = {
        {"TweenPosition", "from", "[-300, 40, 0]"},   {"TweenPosition", "to", "[0, 40, 0]"},
        {"TweenPosition", "duration", "0.75"},        {"TweenPosition", "delay", "0.25"},
        {"TweenPosition", "ease", R"("EaseOut")"},    {"TweenPosition", "loopStyle", R"("Once")"},
        {"TweenPosition", "ignoreTimeScale", "true"}, {"TweenPosition", "playOnEnable", "false"},
        {"TweenScale", "from", "[1, 1, 1]"},          {"TweenScale", "to", "[1.25, 1.25, 1]"},
        {"TweenScale", "loopStyle", R"("PingPong")"}, {"TweenScale", "ease", R"("EaseInOut")"},
        {"TweenRotation", "from", "[0, 0, 0]"},       {"TweenRotation", "to", "[0, 0, 180]"},
        {"TweenRotation", "loopStyle", R"("Loop")"},  {"TweenRotation", "ease", R"("EaseIn")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const Json given = Json::parse(c.json);
        EXPECT_EQ(world.FieldRoundTrip(c.type, c.field, given), given);
        const TypeRecord* type = TypeRegistry::Instance().Find(c.type);
        // Stops the test here if the type is not registered, before the loop below uses the
        // pointer.
        ASSERT_NE(type, nullptr);
        for (const char* op : {"PlayForward", "PlayReverse", "ResetToBeginning"})
            EXPECT_NE(type->FindOp(op), nullptr) << op;
    }
}

}  // namespace
}  // namespace hh
