/*
 * Checks that the first SoundManager starts its music after a delay and is kept across scene
 * loads, and that later copies go away without disturbing it. AddMusic builds the object and the
 * tests then step time by hand. The static `instance` goes on pointing at the first component when
 * a copy is made.
 */
#include "game/frontend/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "tests/support/World.h"

namespace hh {
namespace {

std::shared_ptr<AudioClip> Tune() {
    return std::make_shared<AudioClip>("tune", std::vector<float>(22050, 0.0f), 1, 22050);
}

// A "SoundManager" object as a scene holds it: the looping music and the component.
AudioSource& AddMusic(test::World& world, Ref<SceneObject>* object = nullptr) {
    SceneObject& host = world.Create("SoundManager");
    auto& music = world.Add<AudioSource>(host);
    music.clip = Tune();
    music.loop = true;
    // Added last, because creation acts at once (it sets the time scale) and the source is then
    // already complete.
    world.Add<SoundManager>(host);
    if (object) *object = &host;
    return music;
}

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() { RegisterEverything(TypeRegistry::Instance()); }
    test::World world{1.0 / 32};
};

TEST_F(SoundManagerTest, TheFirstOneStartsTheMusicAfterSixAndAHalfSecondsOfGameTime) {
    Time::timeScale = 0;
    AudioSource& music = AddMusic(world);
    EXPECT_EQ(Time::timeScale, 1) << "creation sets time going";

    // Stopped time holds the start back.
    Time::timeScale = 0;
    world.Advance(10);
    EXPECT_FALSE(music.isPlaying());
    Time::timeScale = 1;
    // 6.5 s are 208 frames of 1/32 s: 207 pass here and the next Step() is the 208th.
    world.Advance(6.5 - 1.0 / 32);
    EXPECT_FALSE(music.isPlaying());
    world.Step();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.gameObject().scene(), &world.runtime().keptScene());
}

TEST_F(SoundManagerTest, ACopyRemovesItselfAndTheMusicPlaysOnWithoutRestarting) {
    AudioSource& music = AddMusic(world);
    world.Advance(8);
    ASSERT_TRUE(music.isPlaying());
    const float playedFor = music.time();

    Time::timeScale = 0;
    // A Ref reads as empty once its object is destroyed, which makes the copy's removal visible.
    Ref<SceneObject> copy;
    AudioSource& copyMusic = AddMusic(world, &copy);
    EXPECT_EQ(Time::timeScale, 1) << "the copy sets time going too";
    EXPECT_EQ(SoundManager::instance.Get(), music.GetComponent<SoundManager>());
    world.Step();
    EXPECT_FALSE(copy);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GT(music.time(), playedFor) << "no restart: it played on";
    (void)copyMusic;

    // Stopped (a level started) and a copy made again: nothing starts it.
    music.Stop();
    AddMusic(world);
    // Ten seconds outlast the 6.5 s delay, so a start caused by the copy would show.
    world.Advance(10);
    EXPECT_FALSE(music.isPlaying());
}

}  // namespace
}  // namespace hh
