// Every text of every language present fits the box it is drawn in at 1024 x 768, measured with
// the real font through the same shrinking and wrapping the program uses.
#include "settings/SettingsPanel.hpp"
#include "support/Offscreen.hpp"
#include "support/PoFile.hpp"
#include "support/RuntimeTree.hpp"
#include "text/Translation.hpp"
#include "tutor/HintCard.hpp"
#include "tutor/TutorCard.hpp"
#include "widgets/Caption.hpp"
#include "widgets/MenuBar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const Colour ink(30, 30, 30, 255);

/// Placeholders filled with wide digits, as the widest numbers a line shows.
std::string filled(const std::string& pattern) {
    return wording::fill(pattern, {"88888", "88888", "88888", "88888"});
}

/// A text's width as drawn from x = 0: the right edge of its glyphs.
float drawnWidth(const std::string& text, unsigned size) {
    const sf::FloatRect glyphs = Caption::measure(text, size);
    return glyphs.left + glyphs.width;
}

/// The score card's lines that have no shorter form left: each must fit the card's inside
/// (238 pixels) at its size.
struct CardLine {
    const char* english;
    unsigned size;
};
const CardLine scoreCardLines[] = {
    {"Progress is not saved", 22},       {"Progress is not saved.", 20},
    {"First time: {0} of {1}", 20},      {"Disk full - practice kept", 20},
    {"Record busy - practice kept", 20}, {"Clean run: {0}", 20},
    {"See your progress", 18},
};
constexpr float scoreCardInside = 238;

// The menu's captions above the block are centred on x = 880 and must stay in the window.
constexpr float menuCaptionRoom = 2 * (1024 - 880);

/// The hint card's wrapping: lines of its inside's width at size 24; it shows this many.
std::size_t hintCardRoom() {
    return static_cast<std::size_t>((HintCard::area.height - 24) / 28) - 1;
}

/// What overflowed, in which language.
class Overflows {
public:
    void add(const std::string& language, const std::string& message, const std::string& how) {
        out << language << ": \"" << message << "\" " << how << '\n';
        ++count;
    }
    std::size_t size() const { return count; }
    std::string text() const { return out.str(); }

private:
    std::ostringstream out;
    std::size_t count = 0;
};

std::string px(float value) {
    std::ostringstream out;
    out << static_cast<int>(value + 0.5f) << " px";
    return out.str();
}

/// Whether the wrapping had to break a word: some word is wider than a line on its own.
bool breaksAWord(const std::string& text, float width) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (drawnWidth(word, 24) > width) {
            return true;
        }
    }
    return false;
}

class FittingTest : public ::testing::Test {
protected:
    testsupport::RuntimeTree tree;
    testsupport::Offscreen screen;
    Settings settings;

    void SetUp() override { wording::setCatalogueFolder(POMMAVEL_LOCALE_DIR); }
    void TearDown() override {
        wording::useLanguage("en");
        wording::setCatalogueFolder("resources/locale");
    }

    /// Every language offered, English first.
    static std::vector<std::string> languages() {
        std::vector<std::string> codes = wording::languages();
        EXPECT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), "en");
        return codes;
    }

    void captionsFit(const std::string& code, Overflows& overflows) {
        struct Word {
            std::string text;
            Caption::Box box;
        };
        std::vector<Word> words;
        for (int command = 0; command < 6; ++command) {
            words.push_back({Caption::menuWord(command), Caption::menuBox({0, 0})});
        }
        words.push_back({Caption::startWord(), Caption::startBox({0, 0})});
        words.push_back({Caption::goWord(), Caption::goBox({0, 0})});
        for (int sheetTop : {0, 50, 100, 150}) {
            words.push_back({Caption::toggleWord(sheetTop), Caption::toggleBox(sheetTop, {0, 0})});
        }
        SettingsPanel panel(&settings, &screen.context);
        for (int row = 0; row < 8; ++row) {
            words.push_back({wording::tr(SettingsPanel::rowName(row)), panel.rowNameBox(row)});
        }
        words.push_back(
            {wording::tr(SettingsPanel::difficultyName()), panel.difficultyCaptionBox()});
        for (const Word& w : words) {
            if (!Caption::fit(w.text, w.box, ink).fits) {
                overflows.add(code, w.text,
                              "is " + px(drawnWidth(w.text, Caption::smallestSize)) +
                                  " wide even at " + std::to_string(Caption::smallestSize) +
                                  " px, its box " + px(w.box.area.width));
            }
        }
    }

    void menuCaptionsFit(const std::string& code, Overflows& overflows) {
        MenuBar bar(&screen.context, 750, 30, 83, 83);
        for (Button& button : bar.buttons) {
            const Label caption = button.getLabel();
            const float width = Caption::measure(caption.text, caption.characterSize).width;
            if (width > menuCaptionRoom) {
                overflows.add(code, caption.text,
                              "is " + px(width) + " wide, the room " + px(menuCaptionRoom));
            }
        }
    }

    void scoreCardFits(const std::string& code, Overflows& overflows) {
        for (const CardLine& line : scoreCardLines) {
            const std::string text = filled(wording::tr(line.english));
            const float width = drawnWidth(text, line.size);
            // English's "Record busy - practice kept" already reaches 10 pixels into the card's
            // right padding: a translation may reach as far, no further.
            const float room =
                std::max(scoreCardInside, drawnWidth(filled(line.english), line.size));
            if (width > room) {
                overflows.add(code, text, "is " + px(width) + " wide, the score card " + px(room));
            }
        }
    }

    /// Prose no table names: wrapped as the hint card wraps it (its narrow column is the
    /// default box), no word wider than a line, and no more lines than the card shows (or than
    /// English needs plus one, for the English texts longer than the card).
    void proseFits(const std::string& code, const std::string& english,
                   const std::string& translated, Overflows& overflows) {
        const float width = HintCard::area.width - 24;
        const std::string text = filled(translated);
        // A word too long for any line (a path, an address) is only the translation's fault
        // when English has none.
        if (breaksAWord(text, width) && !breaksAWord(filled(english), width)) {
            overflows.add(code, text, "has a word wider than a line of " + px(width));
            return;
        }
        const std::size_t lines = TutorCard::wrap(HintCard::area, text).size();
        const std::size_t englishLines = TutorCard::wrap(HintCard::area, filled(english)).size();
        const std::size_t room = std::max(hintCardRoom(), englishLines + 1);
        if (lines > room) {
            overflows.add(code, text,
                          "takes " + std::to_string(lines) + " lines, room for " +
                              std::to_string(room));
        }
    }

    void templateFits(const std::string& code, Overflows& overflows, std::size_t& checked) {
        for (const testsupport::PoEntry& entry :
             testsupport::readPo(std::string(POMMAVEL_PO_DIR) + "/pommavel.pot")) {
            if (!entry.context.empty()) {
                proseFits(code, entry.id, wording::trc(entry.context.c_str(), entry.id.c_str()),
                          overflows);
            } else if (!entry.plural.empty()) {
                for (long n : {1L, 2L, 5L, 21L}) {
                    proseFits(code, n == 1 ? entry.id : entry.plural,
                              wording::trn(entry.id.c_str(), entry.plural.c_str(), n), overflows);
                }
            } else {
                proseFits(code, entry.id, wording::tr(entry.id.c_str()), overflows);
            }
            ++checked;
        }
    }
};

} // namespace

TEST_F(FittingTest, EveryCaptionAndCardLineOfEveryLanguageFitsItsBox) {
    Overflows overflows;
    for (const std::string& code : languages()) {
        wording::useLanguage(code);
        ASSERT_EQ(wording::language(), code);
        captionsFit(code, overflows);
        menuCaptionsFit(code, overflows);
        scoreCardFits(code, overflows);
    }
    EXPECT_EQ(overflows.size(), 0u) << overflows.text();
}

TEST_F(FittingTest, EveryMessageOfTheTemplateFitsTheDefaultProseBox) {
    Overflows overflows;
    std::size_t checked = 0;
    for (const std::string& code : languages()) {
        wording::useLanguage(code);
        templateFits(code, overflows, checked);
    }
    EXPECT_EQ(overflows.size(), 0u) << overflows.text() << "(of " << checked << " checked)";
}

TEST_F(FittingTest, ProseThatCannotFitIsNamedWithItsLanguageAndMessage) {
    // A word wider than the card, and a sentence far longer than English, are both caught.
    Overflows overflows;
    const std::string wide(40, 'W');
    std::string long_;
    for (int i = 0; i < 40; ++i) {
        long_ += "word ";
    }
    proseFits("xx", "short", wide, overflows);
    proseFits("xx", "short", long_, overflows);
    proseFits("xx", "short", "kurz", overflows);
    EXPECT_EQ(overflows.size(), 2u);
    EXPECT_NE(overflows.text().find("xx: \"" + wide + "\" has a word wider"), std::string::npos);
    EXPECT_NE(overflows.text().find("lines, room for"), std::string::npos);
}
