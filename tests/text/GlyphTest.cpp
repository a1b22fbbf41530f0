// Every character a translation uses must be drawable with the shipped font, and every picture
// that carries English words has its captionless twin for the other languages.
#include "support/PoFile.hpp"
#include "support/RuntimeTree.hpp"
#include "text/Translation.hpp"

#include <SFML/Graphics/Image.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<std::uint32_t> codePoints(const std::string& text) {
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80         ? 1
                             : (lead >> 5) == 6  ? 2
                             : (lead >> 4) == 14 ? 3
                             : (lead >> 3) == 30 ? 4
                                                 : 0;
        std::uint32_t point = length == 1   ? lead
                              : length == 2 ? lead & 0x1F
                              : length == 3 ? lead & 0x0F
                                            : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            point = (point << 6) | (next & 0x3F);
        }
        if (length == 0) {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

/// The shipped font, opened with FreeType to ask it for glyphs.
class FontGlyphs {
public:
    FontGlyphs() {
        if (FT_Init_FreeType(&library) == 0) {
            const std::string path = testsupport::sourcePath("resources/fonts/arial.ttf");
            opened = FT_New_Face(library, path.c_str(), 0, &face) == 0;
        }
    }
    ~FontGlyphs() {
        if (opened) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
    FontGlyphs(const FontGlyphs&) = delete;
    FontGlyphs& operator=(const FontGlyphs&) = delete;

    bool ok() const { return opened; }

    /// The characters of `text` the font has no glyph for (line breaks and tabs need none).
    std::string missing(const std::string& text) const {
        std::ostringstream out;
        for (const std::uint32_t point : codePoints(text)) {
            if (point == '\n' || point == '\t') {
                continue;
            }
            if (FT_Get_Char_Index(face, point) == 0) {
                out << " U+" << std::hex << std::uppercase << point << std::dec;
            }
        }
        return out.str();
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool opened = false;
};

std::string languageOf(const std::string& poPath) {
    return std::filesystem::path(poPath).stem().string();
}

} // namespace

TEST(GlyphTest, EveryCharacterOfEveryCatalogueHasAGlyph) {
    FontGlyphs font;
    ASSERT_TRUE(font.ok());
    // The font knows what it lacks: a character from outside its scripts is reported.
    EXPECT_NE(font.missing("\xE4\xB8\xAD"), ""); // 中
    EXPECT_EQ(font.missing("\xC3\x97 \xC4\x85 \xC5\x82 \xD1\x97 \xC3\xA3 \xE2\x80\xA6"), "");

    std::vector<std::string> missing;
    std::size_t checked = 0;
    for (const std::string& path : testsupport::poFiles(POMMAVEL_PO_DIR)) {
        for (const testsupport::PoEntry& entry : testsupport::readPo(path)) {
            for (const std::string& text : entry.translations) {
                ++checked;
                const std::string lacking = font.missing(text);
                if (!lacking.empty()) {
                    missing.push_back(languageOf(path) + ": \"" + entry.id + "\" ->" + lacking);
                }
            }
        }
    }
    // The languages' own names stand on the learners' page whatever the language in use.
    for (const char* code : {"en", "de", "es", "fr", "pl", "pt_BR", "uk"}) {
        ++checked;
        const std::string lacking = font.missing(wording::languageName(code));
        if (!lacking.empty()) {
            missing.push_back(std::string(code) + ": its name ->" + lacking);
        }
    }
    std::ostringstream report;
    for (const std::string& line : missing) {
        report << line << '\n';
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << checked
                                 << " texts use characters the font lacks:\n"
                                 << report.str();
}

TEST(GlyphTest, EveryCaptionedPictureHasItsBlankTwin) {
    for (const char* name : {"buttons", "start_button", "go_button", "settings_buttons"}) {
        SCOPED_TRACE(name);
        const std::string base = testsupport::sourcePath("resources/images/") + name;
        sf::Image english;
        sf::Image blank;
        ASSERT_TRUE(english.loadFromFile(base + ".png"));
        ASSERT_TRUE(blank.loadFromFile(base + "_blank.png"));
        ASSERT_EQ(english.getSize(), blank.getSize());
        // The words are gone and little else: the pictures differ, in a small part of them.
        unsigned differing = 0;
        for (unsigned y = 0; y < english.getSize().y; ++y) {
            for (unsigned x = 0; x < english.getSize().x; ++x) {
                differing += english.getPixel(x, y) != blank.getPixel(x, y);
            }
        }
        EXPECT_GT(differing, 100u);
        EXPECT_LT(differing, english.getSize().x * english.getSize().y / 8);
    }
}
