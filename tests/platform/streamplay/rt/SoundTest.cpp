// Sound through the process's sound device (SDL's dummy driver in CI keeps real time): at
// normal speed forwards the pictures follow it; at any other speed it is silent.
#include <gtest/gtest.h>

#include <thread>

#include "HeadlessSurface.h"
#include "TestPort.h"
#include "output/AudioOutput.h"

using namespace rt;
using namespace std::chrono_literals;

TEST(Sound, PicturesFollowTheSoundOnlyAtNormalSpeed) {
    HeadlessSurface w;
    TestPort port(recording({"--audio", "alaw", "--seconds", "6"}), /*manualClock=*/false);
    ASSERT_TRUE(port.opened());
    if (!SPlay_PlaySound(port.id())) GTEST_SKIP() << "no sound device (set SDL_AUDIODRIVER=dummy)";
    auto &audio = splay::AudioOutput::instance();
    // The volume is a position on a cubic loudness scale: half way is an eighth of the level.
    ASSERT_TRUE(SPlay_SetVolume(port.id(), 0x8000));
    EXPECT_NEAR(audio.gain(port.id()), 0.125, 0.001);
    ASSERT_TRUE(SPlay_SetVolume(port.id(), 0xFFFF));
    EXPECT_DOUBLE_EQ(audio.gain(port.id()), 1.0);
    EXPECT_FALSE(SPlay_SetVolume(port.id(), 0x10000));
    const auto heardBefore = audio.stats().audibleOut;
    ASSERT_TRUE(SPlay_Play(port.id(), w.hwnd()));
    std::this_thread::sleep_for(1500ms);

    auto s = port.stats();
    ASSERT_TRUE(s);
    EXPECT_GT(s->audioLed, 15u);
    // Lip sync: each picture is shown when the sound reaches its time, within 40 ms (a loaded
    // machine may hold the presenting thread back now and then).
    EXPECT_LE(s->audioSkewOver40ms * 10, s->audioLed)
        << s->audioSkewOver40ms << " of " << s->audioLed << " off by more than 40 ms, at most " << s->maxAudioSkewUs
        << " us";
    EXPECT_GT(audio.stats().audibleOut - heardBefore, 6000u);  // most of 1.5 s at 8 kHz
    const int shown = w.lastNumber();
    EXPECT_GT(shown, 25);
    EXPECT_LT(shown, 50);

    // Twice as fast: silence, and the monotonic clock leads.
    ASSERT_TRUE(SPlay_Fast(port.id()));
    std::this_thread::sleep_for(200ms);
    const auto led = port.stats()->audioLed;
    const auto heard = audio.stats().audibleOut;
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(port.stats()->audioLed, led);
    EXPECT_EQ(audio.stats().audibleOut, heard);
    EXPECT_GT(w.lastNumber(), shown + 20);

    // Back to normal speed: the sound leads again.
    ASSERT_TRUE(SPlay_Slow(port.id()));
    std::this_thread::sleep_for(600ms);
    EXPECT_GT(port.stats()->audioLed, led);
    EXPECT_GT(audio.stats().audibleOut, heard);

    // Sound off: the pictures go on by themselves.
    ASSERT_TRUE(SPlay_StopSound());
    const int before = w.lastNumber();
    std::this_thread::sleep_for(400ms);
    EXPECT_GT(w.lastNumber(), before + 5);
}
