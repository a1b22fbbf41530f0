#include "widgets/PreloadedPictures.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

/// A working tree with one good picture, one that is not a picture and none at all, with
/// SFML's messages captured and the shared store emptied afterwards.
class PreloadedPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sf::Image picture;
        picture.create(3, 2, sf::Color(10, 20, 30, 255));
        picture.setPixel(2, 1, sf::Color(250, 50, 50, 128));
        ASSERT_TRUE(picture.saveToFile(tree.file("good.png")));
        tree.write("garbage.png", "this is not a picture");
        previousErr = sf::err().rdbuf(errors.rdbuf());
    }
    void TearDown() override {
        sf::err().rdbuf(previousErr);
        PreloadedPictures::shared().clear();
    }

    testsupport::RuntimeTree tree;
    std::stringstream errors;
    std::streambuf* previousErr = nullptr;
};

} // namespace

TEST_F(PreloadedPicturesTest, APictureIsHandedOutOnceAndThenComesFromItsFile) {
    PreloadedPictures store;
    store.decode({"good.png"});
    sf::Image picture;
    ASSERT_EQ(store.take("good.png", picture), PreloadedPictures::Found::Decoded);
    EXPECT_EQ(picture.getSize(), sf::Vector2u(3, 2));
    EXPECT_EQ(picture.getPixel(2, 1), sf::Color(250, 50, 50, 128));
    EXPECT_EQ(store.take("good.png", picture), PreloadedPictures::Found::NotPreloaded);
    EXPECT_EQ(store.take("other.png", picture), PreloadedPictures::Found::NotPreloaded);
}

// A picture that could not be decoded beforehand fails to load without a second message, as
// loading it from the file would have failed once. A missing file is left to its loader.
TEST_F(PreloadedPicturesTest, AFailedPictureIsReportedOnce) {
    PreloadedPictures::shared().decode({"garbage.png", "missing.png"});
    const std::string reported = errors.str();
    EXPECT_NE(reported.find("garbage.png"), std::string::npos) << reported;
    EXPECT_EQ(reported.find("missing.png"), std::string::npos) << reported;

    sf::Texture texture;
    EXPECT_FALSE(PreloadedPictures::loadTexture(texture, "garbage.png"));
    EXPECT_EQ(errors.str(), reported);
    sf::Image picture;
    EXPECT_EQ(PreloadedPictures::shared().take("missing.png", picture),
              PreloadedPictures::Found::NotPreloaded);
    EXPECT_FALSE(PreloadedPictures::loadTexture(texture, "missing.png"));
    EXPECT_NE(errors.str().find("missing.png"), std::string::npos);
    EXPECT_EQ(texture.getSize(), sf::Vector2u(0, 0));
}

// Loaded through the store or straight from the file, a texture holds the same picture.
TEST_F(PreloadedPicturesTest, TexturesMatchThoseLoadedFromTheFile) {
    sf::Texture direct;
    ASSERT_TRUE(direct.loadFromFile("good.png"));

    sf::Texture notPreloaded;
    ASSERT_TRUE(PreloadedPictures::loadTexture(notPreloaded, "good.png"));
    PreloadedPictures::shared().decode({"good.png"});
    sf::Texture preloaded;
    ASSERT_TRUE(PreloadedPictures::loadTexture(preloaded, "good.png"));

    const sf::Image expected = direct.copyToImage();
    for (const sf::Texture* texture : {&notPreloaded, &preloaded}) {
        const sf::Image got = texture->copyToImage();
        ASSERT_EQ(got.getSize(), expected.getSize());
        EXPECT_TRUE(std::equal(got.getPixelsPtr(), got.getPixelsPtr() + 3 * 2 * 4,
                               expected.getPixelsPtr()));
    }
}
