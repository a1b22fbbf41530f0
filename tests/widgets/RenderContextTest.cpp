#include "widgets/RenderContext.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdlib.h>
#include <utility>

using testsupport::Offscreen;

namespace {

const sf::Color kGrey(200, 200, 200, 255);

// The bounding box of every pixel that differs from the clear colour.
sf::IntRect inkBox(const Offscreen& off, const sf::IntRect& area) {
    int left = 100000, top = 100000, right = -1, bottom = -1;
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (off.pixel(unsigned(x), unsigned(y)) != kGrey) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return sf::IntRect(0, 0, 0, 0);
    }
    return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

} // namespace

TEST(ColourTest, ChannelsAreReducedToTheirLowByte) {
    const sf::Color c = Colour(300, 256, -1, 255).toSf();
    EXPECT_EQ(c.r, 44);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 255);
}

TEST(RenderContextTest, FilledBoxDrawsAnOutOfRangeChannelAsItsLowByte) {
    Offscreen off;
    off.context.drawFilledBox(Colour(300, 10, 20, 255), sf::FloatRect(100, 100, 20, 20));
    off.capture();
    EXPECT_EQ(off.pixel(110, 110), sf::Color(44, 10, 20, 255));
    EXPECT_EQ(off.pixel(125, 110), kGrey);
}

TEST(RenderContextTest, OutlinedBoxIsTransparentInsideAndOutlinedOutside) {
    Offscreen off;
    off.context.drawOutlinedBox(Colour(217, 115, 115, 255), sf::FloatRect(100, 100, 50, 50), 2);
    off.capture();
    EXPECT_EQ(off.pixel(125, 125), kGrey);
    EXPECT_EQ(off.pixel(99, 125), sf::Color(217, 115, 115, 255));
    EXPECT_EQ(off.pixel(98, 125), sf::Color(217, 115, 115, 255));
    EXPECT_EQ(off.pixel(97, 125), kGrey);
}

// Whichever end is given first, the stroke starts at (x1, y1) and runs to the lower right.
TEST(RenderContextTest, LineRunsTowardsTheLowerRightWhicheverEndComesFirst) {
    struct Case {
        float x2, y2;
    };
    const Case cases[] = {{260, 260}, {140, 140}, {140, 260}, {260, 140}};
    for (const Case& c : cases) {
        Offscreen off;
        Line line;
        line.x1 = 200;
        line.y1 = 200;
        line.x2 = c.x2;
        line.y2 = c.y2;
        line.thickness = 3;
        off.context.drawLine(line);
        off.capture();
        const sf::IntRect box = inkBox(off, sf::IntRect(100, 100, 200, 200));
        SCOPED_TRACE(testing::Message() << "end " << c.x2 << "," << c.y2);
        EXPECT_NEAR(box.left, 199, 2);
        EXPECT_NEAR(box.top, 199, 2);
        EXPECT_NEAR(box.left + box.width, 262, 3);
        EXPECT_NEAR(box.top + box.height, 262, 3);
    }
}

TEST(RenderContextTest, HorizontalLineRunsRightOfItsStart) {
    Offscreen off;
    Line line;
    line.x1 = 300;
    line.y1 = 400;
    line.x2 = 200; // left of the start: still drawn to the right
    line.y2 = 400;
    line.thickness = 3;
    off.context.drawLine(line);
    off.capture();
    const sf::IntRect box = inkBox(off, sf::IntRect(150, 350, 250, 100));
    EXPECT_NEAR(box.left, 300, 1);
    EXPECT_NEAR(box.width, 100, 2);
    EXPECT_NEAR(box.height, 3, 1);
}

TEST(RenderContextTest, LineOfNoLengthDrawsNothing) {
    Offscreen off;
    Line line;
    line.x1 = line.x2 = 300;
    line.y1 = line.y2 = 300;
    line.thickness = 5;
    off.context.drawLine(line);
    off.capture();
    EXPECT_EQ(inkBox(off, sf::IntRect(250, 250, 100, 100)).width, 0);
}

TEST(RenderContextTest, CentredLabelAtSize30IsCentredOnItsPosition) {
    Offscreen off;
    off.context.drawLabelCentred(Label("Help", Colour(0, 0, 0, 255), 500, 300, 30));
    off.capture();
    const sf::IntRect box = inkBox(off, sf::IntRect(400, 250, 200, 100));
    ASSERT_GT(box.width, 0);
    EXPECT_NEAR(box.left + box.width / 2.0, 500, 2);
    EXPECT_NEAR(box.top + box.height / 2.0, 300, 2);
}

TEST(RenderContextTest, LabelIsDrawnInsideItsMeasuredBounds) {
    Offscreen off;
    const Label label("1035", Colour(150, 50, 150, 255), 100, 50, 48);
    off.context.drawLabel(label);
    off.capture();
    const sf::FloatRect b = labelBounds(label);
    const sf::IntRect box = inkBox(off, sf::IntRect(50, 0, 300, 200));
    EXPECT_NEAR(box.left, b.left, 2);
    EXPECT_NEAR(box.top, b.top, 2);
    EXPECT_NEAR(box.width, b.width, 3);
    EXPECT_NEAR(box.height, b.height, 3);
    EXPECT_GT(off.count(box, sf::Color(150, 50, 150, 255), 10), 20u);
}

TEST(RenderContextTest, EmptyLabelMeasuresAsAPointAtItsPosition) {
    const sf::FloatRect b = labelBounds(Label("", Colour(0, 0, 0, 255), 15, 7, 48));
    EXPECT_EQ(b, sf::FloatRect(15, 7, 0, 0));
}

TEST(RenderContextTest, TimesSignIsOneLatin1Byte) {
    const sf::String s = latin1ToSfString("\xD7");
    ASSERT_EQ(s.getSize(), 1u);
    EXPECT_EQ(s[0], 0xD7u);
    EXPECT_GT(labelBounds(Label("\u00D7", Colour(0, 0, 0, 255), 0, 0, 48)).width, 0.0f);
}

// A learner's name is kept as typed, in UTF-8: its letters draw as themselves, the same
// pixels as the Latin-1 bytes of the same letters where Latin-1 has them, and a letter that
// Latin-1 lacks ("\xC5\x81", a capital L with stroke) as one glyph, not as two bytes' worth.
TEST(RenderContextTest, Utf8LabelsDrawTheirLetters) {
    Label latin1("Zo\xEB", Colour(0, 0, 0, 255), 100, 50, 30);
    latin1.utf8 = false;
    Label utf8("Zo\xC3\xAB", Colour(0, 0, 0, 255), 100, 50, 30);
    utf8.utf8 = true;
    EXPECT_EQ(labelBounds(utf8), labelBounds(latin1));
    Offscreen a;
    Offscreen b;
    a.context.drawLabel(latin1);
    b.context.drawLabel(utf8);
    a.capture();
    b.capture();
    for (unsigned y = 40; y < 100; ++y) {
        for (unsigned x = 90; x < 200; ++x) {
            ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << ", " << y;
        }
    }
    Label stroke("\xC5\x81", Colour(0, 0, 0, 255), 0, 0, 30);
    stroke.utf8 = true;
    const float one = labelBounds(Label("L", Colour(0, 0, 0, 255), 0, 0, 30)).width;
    EXPECT_GT(labelBounds(stroke).width, one * 0.8f);
    EXPECT_LT(labelBounds(stroke).width, one * 1.5f);
}

// The program's own Latin-1 words turn into UTF-8 to stand in one text with a learner's name.
TEST(RenderContextTest, Latin1WordsTurnIntoUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"Progress of {0}", "Progress of {0}"},
        {"7 \xD7 8", "7 \xC3\x97 8"},
        {"Zo\xEB", "Zo\xC3\xAB"},
        {"\xFF", "\xC3\xBF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(latin1ToUtf8(c.first), c.second) << c.first;
    }
}

TEST(RenderContextTest, BlankDigitMeasuresLikeZero) {
    EXPECT_EQ(digitTextBounds(7, true), digitTextBounds(0, false));
    EXPECT_NE(digitTextBounds(1, false), digitTextBounds(0, false));
    EXPECT_GT(digitTextBounds(8, false).height, 20.0f);
}

TEST(RenderContextTest, MissingImageDrawsNothing) {
    Offscreen off;
    off.context.drawImage("no/such/picture.png", 10, 10);
    off.capture();
    EXPECT_EQ(inkBox(off, sf::IntRect(0, 0, 200, 200)).width, 0);
}

// ---------------------------------------------------------------------------------------------
// What the helpers draw matches what SFML's own shapes, texts and sprites draw, pixel for pixel,
// however they go about it.

namespace {

// Number of pixels in the area that differ between the two captures.
int differingPixels(const Offscreen& a, const Offscreen& b, const sf::IntRect& area) {
    int differing = 0;
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (a.pixel(unsigned(x), unsigned(y)) != b.pixel(unsigned(x), unsigned(y))) {
                ++differing;
            }
        }
    }
    return differing;
}

// Whether anything at all differs from the bare clear colour.
bool anythingDrawn(const Offscreen& off) {
    return inkBox(off, sf::IntRect(0, 0, 1024, 768)).width > 0;
}

sf::RectangleShape referenceBox(const sf::FloatRect& rect, sf::Color fill, sf::Color outline,
                                float thickness) {
    sf::RectangleShape box(sf::Vector2f(rect.width, rect.height));
    box.setPosition(rect.left, rect.top);
    box.setFillColor(fill);
    box.setOutlineColor(outline);
    box.setOutlineThickness(thickness);
    return box;
}

} // namespace

TEST(RenderContextTest, BoxesMatchSfmlRectangleShapesPixelForPixel) {
    struct Case {
        const char* what;
        sf::FloatRect rect;
        Colour colour;
        float thickness; // 0: a filled box
    };
    const Case cases[] = {
        {"whole-pixel opaque fill", {15, 80, 712, 584}, {231, 231, 231, 255}, 0},
        {"fractional opaque fill", {100.5f, 40.25f, 30.5f, 48.75f}, {255, 209, 71, 255}, 0},
        {"translucent fill", {100, 100, 200, 100}, {250, 50, 50, 128}, 0},
        {"whole-pixel outline", {200, 100, 250, 200}, {217, 115, 115, 255}, 2},
        {"fractional outline", {123.4f, 56.7f, 30, 48}, {30, 30, 100, 255}, 3},
        {"translucent outline", {300, 300, 60, 40}, {44, 47, 140, 100}, 4},
        {"outline drawn inwards", {300, 300, 60, 40}, {44, 47, 140, 255}, -3},
        {"outline of a box of no size", {500, 500, 0, 0}, {150, 50, 150, 255}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Offscreen helper;
        Offscreen reference;
        // Something underneath, so that blending and transparent insides would show.
        const sf::RectangleShape under =
            referenceBox({0, 0, 1024, 384}, {90, 160, 20, 255}, sf::Color::Transparent, 0);
        helper.texture.draw(under);
        reference.texture.draw(under);
        if (c.thickness == 0) {
            helper.context.drawFilledBox(c.colour, c.rect);
            reference.texture.draw(
                referenceBox(c.rect, c.colour.toSf(), sf::Color::Transparent, 0));
        } else {
            helper.context.drawOutlinedBox(c.colour, c.rect, c.thickness);
            reference.texture.draw(
                referenceBox(c.rect, sf::Color::Transparent, c.colour.toSf(), c.thickness));
        }
        helper.capture();
        reference.capture();
        EXPECT_EQ(differingPixels(helper, reference, sf::IntRect(0, 0, 1024, 768)), 0);
        EXPECT_TRUE(anythingDrawn(helper));
    }
}

// Texts are kept laid out between calls; a text drawn again in another colour, place or after
// other sizes must look exactly like a freshly made one.
TEST(RenderContextTest, RepeatedLabelsMatchFreshlyMadeTexts) {
    struct Call {
        Label label;
        bool centred;
    };
    const Call calls[] = {
        {Label("1035", Colour(150, 50, 150, 255), 100, 50, 48), false},
        {Label("Help", Colour(150, 50, 150, 255), 880, 22, 24), true},
        {Label("1035", Colour(30, 30, 30, 255), 300.5f, 250, 48), false},
        {Label("1035", Colour(30, 30, 30, 255), 100, 400, 24), false},
        {Label("Help", Colour(0, 0, 0, 255), 500, 600, 30), true},
        {Label("\u00D7", Colour(44, 47, 140, 255), 600, 100, 48), false},
    };
    Offscreen helper;
    Offscreen reference;
    for (const Call& call : calls) {
        if (call.centred) {
            helper.context.drawLabelCentred(call.label);
        } else {
            helper.context.drawLabel(call.label);
        }
        sf::Text fresh(utf8ToSfString(call.label.text), fonts[0], 30);
        if (call.centred) {
            const sf::FloatRect b = fresh.getLocalBounds();
            fresh.setOrigin(b.left + b.width * 0.5f, b.top + b.height * 0.5f);
        }
        fresh.setFillColor(call.label.colour.toSf());
        fresh.setPosition(call.label.x, call.label.y);
        fresh.setCharacterSize(call.label.characterSize);
        reference.texture.draw(fresh);
    }
    helper.capture();
    reference.capture();
    EXPECT_EQ(differingPixels(helper, reference, sf::IntRect(0, 0, 1024, 768)), 0);
    EXPECT_TRUE(anythingDrawn(helper));
}

TEST(RenderContextTest, LinesMatchAFreshlyMadeStroke) {
    Offscreen helper;
    Line first;
    first.x1 = 100;
    first.y1 = 100;
    first.x2 = 300;
    first.y2 = 180;
    first.thickness = 3;
    Line second = first;
    second.x1 = 400;
    second.x2 = 200;
    second.thickness = 5;
    second.colour = Colour(150, 50, 150, 255);
    helper.context.drawLine(first);
    helper.context.drawLine(second);
    helper.capture();

    Offscreen reference;
    for (const Line& line : {first, second}) {
        const float dx = std::fabs(line.x1 - line.x2);
        const float dy = std::fabs(line.y1 - line.y2);
        sf::RectangleShape stroke(sf::Vector2f(line.thickness, std::sqrt(dx * dx + dy * dy)));
        stroke.setPosition(line.x1, line.y1);
        stroke.setOrigin(line.thickness * 0.5f, 0.0f);
        stroke.setRotation(static_cast<float>(std::atan(dx / dy)) * -57.3f);
        stroke.setFillColor(line.colour.toSf());
        reference.texture.draw(stroke);
    }
    reference.capture();
    EXPECT_EQ(differingPixels(helper, reference, sf::IntRect(0, 0, 1024, 768)), 0);
}

// ---------------------------------------------------------------------------------------------
// Image files: decoded once, read again when they change, quiet when missing or broken.

namespace {

namespace fs = std::filesystem;

/// A temporary folder for picture files, with SFML's error stream captured while it lives.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pommavel-images-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        previousErr = sf::err().rdbuf(errors.rdbuf());
    }
    void TearDown() override {
        sf::err().rdbuf(previousErr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::string file(const std::string& name) const { return folder + "/" + name; }

    /// A 40 x 30 picture of one colour with a fully transparent border of 5 pixels.
    void writePicture(const std::string& path, sf::Color colour) const {
        sf::Image picture;
        picture.create(40, 30, sf::Color::Transparent);
        for (unsigned y = 5; y < 25; ++y) {
            for (unsigned x = 5; x < 35; ++x) {
                picture.setPixel(x, y, colour);
            }
        }
        ASSERT_TRUE(picture.saveToFile(path));
    }

    static void setModified(const std::string& path, fs::file_time_type when) {
        fs::last_write_time(path, when);
    }

    std::string folder;
    std::stringstream errors;
    std::streambuf* previousErr = nullptr;
};

sf::Color drawnAt(Offscreen& off, const std::string& path, unsigned x, unsigned y) {
    off.clear();
    off.context.drawImage(path, 100, 100);
    off.capture();
    return off.pixel(x, y);
}

} // namespace

TEST_F(ImageFiles, AChangedFileShowsOnTheNextDraw) {
    const std::string path = file("picture.png");
    writePicture(path, sf::Color(255, 0, 0, 255));
    Offscreen off;
    EXPECT_EQ(drawnAt(off, path, 120, 115), sf::Color(255, 0, 0, 255));

    const fs::file_time_type before = fs::last_write_time(path);
    writePicture(path, sf::Color(0, 0, 255, 255));
    setModified(path, before + std::chrono::seconds(3));
    EXPECT_EQ(drawnAt(off, path, 120, 115), sf::Color(0, 0, 255, 255));
}

// Same modification time and size: the file is taken as unchanged and not read again, so even
// a file that no longer decodes keeps showing the picture decoded before.
TEST_F(ImageFiles, AnUnchangedFileIsNotReadAgain) {
    const std::string path = file("picture.png");
    writePicture(path, sf::Color(255, 0, 0, 255));
    Offscreen off;
    EXPECT_EQ(drawnAt(off, path, 120, 115), sf::Color(255, 0, 0, 255));

    const fs::file_time_type before = fs::last_write_time(path);
    const auto size = fs::file_size(path);
    {
        std::fstream overwrite(path, std::ios::in | std::ios::out | std::ios::binary);
        overwrite << std::string(static_cast<std::size_t>(size), 'x');
    }
    setModified(path, before);
    ASSERT_EQ(fs::file_size(path), size);
    EXPECT_EQ(drawnAt(off, path, 120, 115), sf::Color(255, 0, 0, 255));
    EXPECT_EQ(errors.str(), "");
}

TEST_F(ImageFiles, AMissingFileDrawsNothingQuietlyAndShowsOnceItIsThere) {
    const std::string path = file("later.png");
    Offscreen off;
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(drawnAt(off, path, 120, 115), kGrey);
    }
    EXPECT_EQ(errors.str(), "");

    writePicture(path, sf::Color(0, 160, 0, 255));
    EXPECT_EQ(drawnAt(off, path, 120, 115), sf::Color(0, 160, 0, 255));

    // Gone again: nothing is drawn, and the picture returns when the file does.
    fs::remove(path);
    EXPECT_EQ(drawnAt(off, path, 120, 115), kGrey);
    writePicture(path, sf::Color(0, 160, 0, 255));
    EXPECT_EQ(drawnAt(off, path, 120, 115), sf::Color(0, 160, 0, 255));
}

TEST_F(ImageFiles, ABrokenFileIsReportedOnceAndTriedAgainWhenItChanges) {
    const std::string path = file("broken.png");
    {
        std::ofstream out(path, std::ios::binary);
        out << "not a picture";
    }
    Offscreen off;
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(drawnAt(off, path, 120, 115), kGrey);
    }
    const std::string reported = errors.str();
    EXPECT_NE(reported, "");
    EXPECT_EQ(reported.find(path), reported.rfind(path)) << reported;

    const fs::file_time_type before = fs::last_write_time(path);
    writePicture(path, sf::Color(0, 0, 255, 255));
    setModified(path, before + std::chrono::seconds(3));
    EXPECT_EQ(drawnAt(off, path, 120, 115), sf::Color(0, 0, 255, 255));
}

// Only the part of a picture that is not fully transparent is drawn; the result is the same
// as drawing the whole picture.
TEST_F(ImageFiles, PicturesMatchAPlainSpriteOfTheWholeFile) {
    const std::string path = file("framed.png");
    writePicture(path, sf::Color(255, 0, 0, 128));
    const std::string program = testsupport::sourcePath("resources/images/Pommavel.png");

    Offscreen helper;
    Offscreen reference;
    for (Offscreen* off : {&helper, &reference}) {
        off->texture.draw(
            referenceBox({0, 0, 1024, 768}, {90, 160, 20, 255}, sf::Color::Transparent, 0));
    }
    helper.context.drawImage(path, 100.5f, 100);
    helper.context.drawImage(program, 300, 300);
    sf::Texture whole;
    for (const auto& drawn : {std::make_pair(path, sf::Vector2f(100.5f, 100)),
                              std::make_pair(program, sf::Vector2f(300, 300))}) {
        ASSERT_TRUE(whole.loadFromFile(drawn.first));
        sf::Sprite sprite(whole);
        sprite.setPosition(drawn.second);
        reference.texture.draw(sprite);
    }
    helper.capture();
    reference.capture();
    EXPECT_EQ(differingPixels(helper, reference, sf::IntRect(0, 0, 1024, 768)), 0);
    EXPECT_TRUE(anythingDrawn(helper));
}

namespace {

// A small frame with one of everything the context can draw, made from these values.
struct Scene {
    Colour boxColour{231, 231, 231, 255};
    sf::FloatRect box{15, 80, 200, 100};
    float outline = 2;
    Label label{"123", Colour(30, 30, 30, 255), 30, 100, 48};
    bool centred = false;
    Line line{10, 200, 200, 200, 3, Colour(30, 30, 30, 255)};
    const sf::Texture* spriteTexture = nullptr;
    sf::IntRect spriteRect{0, 0, 8, 8};
    sf::Vector2f spritePlace{400, 400};
    sf::Color spriteColour = sf::Color::White;
    std::string image = "resources/images/DropDownArrow.png";
    sf::Vector2f imagePlace{600, 600};

    void draw(RenderContext& c, const sf::Texture& texture) const {
        c.drawFilledBox(boxColour, box);
        c.drawOutlinedBox(Colour(217, 115, 115, 255), sf::FloatRect(20, 90, 50, 50), outline);
        if (centred) {
            c.drawLabelCentred(label);
        } else {
            c.drawLabel(label);
        }
        c.drawLine(line);
        sf::Sprite sprite(spriteTexture != nullptr ? *spriteTexture : texture, spriteRect);
        sprite.setPosition(spritePlace);
        sprite.setColor(spriteColour);
        c.drawSprite(sprite);
        c.drawImage(image, imagePlace.x, imagePlace.y);
    }
};

// Describes the frame the scene draws; true when it differs from the one last shown.
bool describedDifferently(RenderContext& c, const std::function<void()>& scene) {
    c.beginDescription();
    scene();
    return c.endDescription();
}

} // namespace

// Describing a frame draws nothing at all.
TEST(FrameDescriptionTest, DescribingDrawsNothing) {
    testsupport::RuntimeTree tree;
    Offscreen off;
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromFile("resources/images/bubbles.png"));
    off.context.beginDescription();
    Scene().draw(off.context, texture);
    off.context.endDescription();
    off.capture();
    EXPECT_EQ(inkBox(off, sf::IntRect(0, 0, 1024, 768)), sf::IntRect(0, 0, 0, 0));
}

// The same frame describes alike; changing any one thing drawn makes it describe differently,
// so a changed picture is never mistaken for the one on screen.
TEST(FrameDescriptionTest, AnyChangeToWhatIsDrawnMakesTheFrameDiffer) {
    testsupport::RuntimeTree tree;
    Offscreen off;
    RenderContext& c = off.context;
    sf::Texture texture;
    sf::Texture otherTexture;
    ASSERT_TRUE(texture.loadFromFile("resources/images/bubbles.png"));
    ASSERT_TRUE(otherTexture.loadFromFile("resources/images/bubbles.png"));

    const struct {
        const char* name;
        std::function<void(Scene&)> change;
    } changes[] = {
        {"box colour", [](Scene& s) { s.boxColour.b = 230; }},
        {"box size", [](Scene& s) { s.box.height = 101; }},
        {"outline thickness", [](Scene& s) { s.outline = 3; }},
        {"label text", [](Scene& s) { s.label.text = "124"; }},
        {"label colour", [](Scene& s) { s.label.colour = Colour(250, 50, 50, 255); }},
        {"label x", [](Scene& s) { s.label.x = 31; }},
        {"label y", [](Scene& s) { s.label.y = 101; }},
        {"label size", [](Scene& s) { s.label.characterSize = 24; }},
        {"label centred", [](Scene& s) { s.centred = true; }},
        {"label as Latin-1", [](Scene& s) { s.label.utf8 = false; }},
        {"line end", [](Scene& s) { s.line.x2 = 201; }},
        {"line thickness", [](Scene& s) { s.line.thickness = 2; }},
        {"line colour", [](Scene& s) { s.line.colour = Colour(44, 47, 140, 255); }},
        {"sprite rectangle", [](Scene& s) { s.spriteRect.left = 67; }},
        {"sprite place", [](Scene& s) { s.spritePlace.x = 400.5f; }},
        {"sprite colour", [](Scene& s) { s.spriteColour.a = 128; }},
        {"sprite texture", [&](Scene& s) { s.spriteTexture = &otherTexture; }},
        {"image place", [](Scene& s) { s.imagePlace.y = 601; }},
        {"other image", [](Scene& s) { s.image = "resources/images/go_button.png"; }},
    };

    const Scene base;
    EXPECT_TRUE(describedDifferently(c, [&] { base.draw(c, texture); }))
        << "nothing has been shown yet";
    c.markShown();
    EXPECT_FALSE(describedDifferently(c, [&] { base.draw(c, texture); })) << "the same frame again";

    for (const auto& change : changes) {
        Scene changed;
        change.change(changed);
        EXPECT_TRUE(describedDifferently(c, [&] { changed.draw(c, texture); })) << change.name;
        EXPECT_FALSE(describedDifferently(c, [&] { base.draw(c, texture); }))
            << "back to the base after " << change.name;
    }
}

// An image file that changes on disk describes differently, so the new picture is drawn.
TEST_F(ImageFiles, AChangedFileMakesTheFrameDiffer) {
    const std::string path = file("picture.png");
    writePicture(path, sf::Color(255, 0, 0, 255));
    Offscreen off;
    bool differs = false;
    differs = describedDifferently(off.context, [&] { off.context.drawImage(path, 10, 10); });
    off.context.markShown();

    const fs::file_time_type before = fs::last_write_time(path);
    writePicture(path, sf::Color(0, 0, 255, 255));
    setModified(path, before + std::chrono::seconds(3));
    differs = describedDifferently(off.context, [&] { off.context.drawImage(path, 10, 10); });
    EXPECT_TRUE(differs);

    off.context.markShown();
    fs::remove(path);
    differs = describedDifferently(off.context, [&] { off.context.drawImage(path, 10, 10); });
    EXPECT_TRUE(differs) << "a file that went away";
}

// A recorded frame, drawn afterwards, is pixel for pixel what drawing at once gives.
TEST(FrameDescriptionTest, DrawingARecordedFrameMatchesDrawingAtOnce) {
    testsupport::RuntimeTree tree;
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromFile("resources/images/bubbles.png"));
    Scene scene;
    scene.spriteRect = sf::IntRect(0, 0, 64, 64);
    for (bool centred : {false, true}) {
        scene.centred = centred;
        Offscreen recorded;
        Offscreen direct;
        recorded.context.beginDescription();
        scene.draw(recorded.context, texture);
        recorded.context.endDescription();
        recorded.context.drawDescribed();
        scene.draw(direct.context, texture);
        recorded.capture();
        direct.capture();
        EXPECT_EQ(differingPixels(recorded, direct, sf::IntRect(0, 0, 1024, 768)), 0);
        EXPECT_TRUE(anythingDrawn(recorded));
    }
}

// --- drawing at a scale ------------------------------------------------------------------------

namespace {

/// The layout drawn through a view into a target `scale` times its size, as in a larger window.
struct ScaledTarget {
    sf::RenderTexture texture;
    RenderContext context{&texture};
    sf::Image image;

    explicit ScaledTarget(float scale) {
        texture.create(unsigned(1024 * scale), unsigned(768 * scale));
        texture.setView(sf::View(sf::FloatRect(0, 0, 1024, 768)));
        texture.clear(kGrey);
        context.setScale(scale);
    }
    void capture() {
        texture.display();
        image = texture.getTexture().copyToImage();
    }
};

/// Pixels of the text's ink (near its colour) and of its soft edge (neither ink nor background).
struct InkCount {
    int dark = 0;
    int edge = 0;
};

InkCount countInk(const sf::Image& image, sf::Color ink) {
    InkCount count;
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            const sf::Color c = image.getPixel(x, y);
            if (testsupport::near(c, ink, 30)) {
                ++count.dark;
            } else if (!testsupport::near(c, kGrey, 8)) {
                ++count.edge;
            }
        }
    }
    return count;
}

// The bounding box of every pixel that differs from the clear colour, in layout units.
sf::FloatRect inkBoxOf(const sf::Image& image, float scale) {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            if (image.getPixel(x, y) != kGrey) {
                left = std::min(left, int(x));
                top = std::min(top, int(y));
                right = std::max(right, int(x) + 1);
                bottom = std::max(bottom, int(y) + 1);
            }
        }
    }
    return sf::FloatRect(float(left) / scale, float(top) / scale, float(right - left) / scale,
                         float(bottom - top) / scale);
}

} // namespace

// Texts are laid out for the target's pixels: at scale 2 the soft edge stays about one pixel
// wide while the ink grows with the area, so there are about half as many edge pixels per ink
// pixel as at scale 1. A text merely magnified keeps the ratio of scale 1.
TEST(ScaledDrawingTest, TextsAreSharpAtALargerScale) {
    const Label label("1234567890 \u00D7 Help", Colour(30, 30, 30, 255), 40, 100, 48);
    const sf::Color ink = label.colour.toSf();

    ScaledTarget one(1);
    one.context.drawLabel(label);
    one.capture();
    ScaledTarget two(2);
    two.context.drawLabel(label);
    two.capture();

    // The same text at scale 1, magnified twice with smoothing.
    sf::Texture small;
    ASSERT_TRUE(small.loadFromImage(one.image));
    small.setSmooth(true);
    sf::RenderTexture magnified;
    ASSERT_TRUE(magnified.create(2048, 1536));
    sf::Sprite sprite(small);
    sprite.setScale(2, 2);
    magnified.draw(sprite);
    magnified.display();

    const InkCount atOne = countInk(one.image, ink);
    const InkCount atTwo = countInk(two.image, ink);
    const InkCount blown = countInk(magnified.getTexture().copyToImage(), ink);
    ASSERT_GT(atOne.dark, 500);
    const double ratioOne = double(atOne.edge) / atOne.dark;
    const double ratioTwo = double(atTwo.edge) / atTwo.dark;
    const double ratioBlown = double(blown.edge) / blown.dark;
    EXPECT_LT(ratioTwo, ratioOne * 0.65) << ratioOne << " at scale 1, " << ratioTwo << " at 2";
    EXPECT_GT(ratioTwo, ratioOne * 0.3) << ratioOne << " at scale 1, " << ratioTwo << " at 2";
    EXPECT_GT(ratioBlown, ratioOne * 0.8) << "magnified: " << ratioBlown;
}

// Laid out at another size, texts still stand where they stand at scale 1: plain ones from
// their position, centred ones around it.
TEST(ScaledDrawingTest, ScaledTextsKeepTheirPlaceInTheLayout) {
    const Label labels[] = {
        Label("1035", Colour(30, 30, 30, 255), 300, 200, 48),
        Label("New Question", Colour(30, 30, 30, 255), 791, 71, 16),
    };
    for (const float scale : {1.5f, 2.0f, 0.78125f}) {
        for (bool centred : {false, true}) {
            for (const Label& label : labels) {
                ScaledTarget one(1);
                ScaledTarget scaled(scale);
                for (ScaledTarget* t : {&one, &scaled}) {
                    if (centred) {
                        t->context.drawLabelCentred(label);
                    } else {
                        t->context.drawLabel(label);
                    }
                    t->capture();
                }
                const sf::FloatRect a = inkBoxOf(one.image, 1);
                const sf::FloatRect b = inkBoxOf(scaled.image, scale);
                const float slack = 1.5f + 1 / scale;
                // Glyph advances are whole pixels at every size, so a long text's width may
                // differ by a few per cent.
                const float widthSlack = slack + a.width * 0.03f;
                SCOPED_TRACE(label.text + " at " + std::to_string(scale) +
                             (centred ? " centred" : ""));
                EXPECT_NEAR(b.left, a.left, centred ? widthSlack / 2 + slack : slack);
                EXPECT_NEAR(b.top, a.top, slack);
                EXPECT_NEAR(b.left + b.width, a.left + a.width,
                            centred ? widthSlack / 2 + slack : widthSlack);
                EXPECT_NEAR(b.top + b.height, a.top + a.height, slack);
            }
        }
    }
}

// Pictures are smoothed only when they are not drawn one texel to one pixel.
TEST(ScaledDrawingTest, PicturesAreSmoothedOnlyAtAScaleOtherThanOne) {
    testsupport::RuntimeTree tree;
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromFile("resources/images/bubbles.png"));
    ScaledTarget target(1.5f);
    target.context.drawSprite(sf::Sprite(texture));
    EXPECT_TRUE(texture.isSmooth());
    target.context.setScale(1);
    target.context.drawSprite(sf::Sprite(texture));
    EXPECT_FALSE(texture.isSmooth());
}

// Boxes, outlines and lines drawn through a scaled view cover their scaled pixels, as shapes
// would.
TEST(ScaledDrawingTest, BoxesCoverTheirScaledPixels) {
    ScaledTarget target(1.5f);
    target.context.drawFilledBox(Colour(231, 231, 231, 255), sf::FloatRect(15, 80, 712, 584));
    target.context.drawOutlinedBox(Colour(217, 115, 115, 255), sf::FloatRect(200, 100, 250, 200),
                                   2);
    target.capture();
    const auto at = [&](unsigned x, unsigned y) { return target.image.getPixel(x, y); };
    EXPECT_EQ(at(24, 121), sf::Color(231, 231, 231));
    EXPECT_EQ(at(1089, 995), sf::Color(231, 231, 231));
    EXPECT_EQ(at(1092, 1000), kGrey);
    EXPECT_EQ(at(21, 121), kGrey);
    // The outline, 3 pixels wide around (300, 150) to (675, 450).
    EXPECT_EQ(at(298, 300), sf::Color(217, 115, 115));
    EXPECT_EQ(at(676, 300), sf::Color(217, 115, 115));
    EXPECT_EQ(at(500, 451), sf::Color(217, 115, 115));
    EXPECT_EQ(at(500, 300), sf::Color(231, 231, 231));
}
