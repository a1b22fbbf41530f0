#include "app/SoundDeviceWarmUp.hpp"
#include "support/RuntimeTree.hpp"

#include <SFML/Audio.hpp>
#include <gtest/gtest.h>

// Sounds made after the warm-up, while it still holds the device, load and play; so do sounds
// made after it is gone.
TEST(SoundDeviceWarmUpTest, SoundsPlayWithTheDeviceItOpened) {
    const std::string pop = testsupport::sourcePath("resources/sounds/pop.flac");
    {
        SoundDeviceWarmUp warmUp;
        warmUp.finish();
        sf::SoundBuffer buffer;
        ASSERT_TRUE(buffer.loadFromFile(pop));
        sf::Sound sound(buffer);
        sound.play();
        EXPECT_EQ(sound.getStatus(), sf::Sound::Playing);
    }
    sf::SoundBuffer buffer;
    ASSERT_TRUE(buffer.loadFromFile(pop));
    sf::Sound sound(buffer);
    sound.play();
    EXPECT_EQ(sound.getStatus(), sf::Sound::Playing);
}

// Leaving without waiting waits for the helper (a helper left running would end the
// program); the device then opens again for the next sound.
TEST(SoundDeviceWarmUpTest, EndingEarlyIsSafe) {
    for (int i = 0; i < 3; ++i) {
        SoundDeviceWarmUp warmUp;
    }
    SoundDeviceWarmUp twice;
    twice.finish();
    twice.finish();
    sf::SoundBuffer buffer;
    ASSERT_TRUE(buffer.loadFromFile(testsupport::sourcePath("resources/sounds/pop.flac")));
    sf::Sound sound(buffer);
    sound.play();
    EXPECT_EQ(sound.getStatus(), sf::Sound::Playing);
}
