#include "app/StartUpHelper.hpp"
#include "support/RuntimeTree.hpp"
#include "widgets/PreloadedPictures.hpp"

#include <SFML/Audio.hpp>
#include <gtest/gtest.h>

namespace {

/// Plays the pop sound with a fresh buffer; true when it plays.
bool popPlays() {
    sf::SoundBuffer buffer;
    if (!buffer.loadFromFile(testsupport::sourcePath("resources/sounds/pop.flac"))) {
        return false;
    }
    sf::Sound sound(buffer);
    sound.play();
    return sound.getStatus() == sf::Sound::Playing;
}

} // namespace

// After the helper, sounds play with the device it opened, and every start-up picture is there
// decoded, the same as its file; sounds still play once the helper is gone.
TEST(StartUpHelperTest, OpensTheSoundDeviceAndDecodesTheStartUpPictures) {
    testsupport::RuntimeTree tree;
    {
        StartUpHelper helper;
        helper.finish();
        EXPECT_TRUE(popPlays());
        for (const std::string& path : StartUpHelper::startUpPictures()) {
            sf::Image preloaded;
            ASSERT_EQ(PreloadedPictures::shared().take(path, preloaded),
                      PreloadedPictures::Found::Decoded)
                << path;
            sf::Image fromFile;
            ASSERT_TRUE(fromFile.loadFromFile(path));
            ASSERT_EQ(preloaded.getSize(), fromFile.getSize()) << path;
            const std::size_t bytes = std::size_t(fromFile.getSize().x) * fromFile.getSize().y * 4;
            EXPECT_TRUE(std::equal(preloaded.getPixelsPtr(), preloaded.getPixelsPtr() + bytes,
                                   fromFile.getPixelsPtr()))
                << path;
        }
    }
    EXPECT_TRUE(popPlays());
}

// Leaving without waiting waits for the helper (a helper left running would end the
// program); the device then opens again for the next sound.
TEST(StartUpHelperTest, EndingEarlyIsSafe) {
    testsupport::RuntimeTree tree;
    for (int i = 0; i < 3; ++i) {
        StartUpHelper helper;
    }
    StartUpHelper twice(std::vector<std::string>{});
    twice.finish();
    twice.finish();
    EXPECT_TRUE(popPlays());
    PreloadedPictures::shared().clear();
}
