#include "app/SoundDevicePause.hpp"

#include <SFML/Audio.hpp>
#include <gtest/gtest.h>

#include <vector>

// With a sound device open (any sound buffer opens it), the device is really paused and
// resumed: a lookup that silently found nothing would leave a sleeping program mixing.
TEST(SoundDevicePauseTest, PausesAndResumesTheOpenDevice) {
    sf::SoundBuffer buffer;
    const std::vector<sf::Int16> silence(441, 0);
    ASSERT_TRUE(buffer.loadFromSamples(silence.data(), silence.size(), 1, 44100));

    SoundDevicePause pause;
    EXPECT_FALSE(pause.paused());
    pause.pause();
#if defined(__linux__)
    EXPECT_TRUE(pause.paused());
#endif
    pause.pause();
    pause.resume();
    EXPECT_FALSE(pause.paused());
    pause.resume();
    EXPECT_FALSE(pause.paused());

    // Sounds still play after a resume.
    sf::Sound sound(buffer);
    sound.play();
    EXPECT_EQ(sound.getStatus(), sf::Sound::Playing);
}
