#include "engine/audio/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/World.h"

namespace hh {
namespace {

std::shared_ptr<AudioClip> Tone(float amplitude) {
    std::vector<float> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * i / 44100.0));
    }
    return std::make_shared<AudioClip>("tone", std::move(samples), 1, 44100);
}

// Waits until SDL's thread has pulled two more buffers than now: one may have been rendered
// from the snapshot before the last Submit. The deadline only keeps a broken driver from hanging
// the test; it measures nothing.
bool WaitForTwoBuffers(const SdlAudioDevice& device) {
    const std::uint64_t target = device.framesMixed() + 2 * 1024 + 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (device.framesMixed() < target) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct SdlAudioDeviceTest : ::testing::Test {
    // Before SDL starts its audio: machines without sound hardware still have the dummy driver.
    SdlAudioDeviceTest() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlAudioDeviceTest, PlaysAPlayingSourceAndFallsSilentWhenItStops) {
    std::string error;
    std::unique_ptr<SdlAudioDevice> opened = SdlAudioDevice::Open(error);
    if (!opened) GTEST_SKIP() << "no SDL audio, not even the dummy driver: " << error;
    SdlAudioDevice& device = *opened;
    EXPECT_EQ(device.name(), "sdl dummy");
    EXPECT_GT(device.frequency(), 0);

    test::World world;
    world.runtime().Get<AudioSystem>().SetDevice(std::move(opened));
    auto& source = world.Add<AudioSource>(world.Create("Music"));
    source.clip = Tone(0.5f);
    source.volume = 0.5f;
    source.loop = true;
    source.Play();
    world.Step();
    ASSERT_TRUE(WaitForTwoBuffers(device));
    EXPECT_NEAR(device.lastPeak(), 0.25f, 0.01f);
    EXPECT_TRUE(source.isPlaying()) << "the device does not change the source's timing";

    source.Stop();
    world.Step();
    ASSERT_TRUE(WaitForTwoBuffers(device));
    EXPECT_EQ(device.lastPeak(), 0.0f);
}

TEST_F(SdlAudioDeviceTest, ClosingReleasesTheDevice) {
    std::string error;
    for (int i = 0; i < 2; ++i) {
        // The dummy driver opens one device at a time: the second open needs the first closed.
        std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice(error);
        if (!device && i == 0) GTEST_SKIP() << "no SDL audio, not even the dummy driver: " << error;
        ASSERT_TRUE(device) << "open " << i + 1 << ": " << error;
        device->Submit({}, 0);
    }
}

}  // namespace
}  // namespace hh
