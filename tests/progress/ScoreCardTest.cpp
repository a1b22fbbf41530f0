#include "progress/ScoreCard.hpp"
#include "progress/Charts.hpp"
#include "progress/RecordWords.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

const sf::Color kBackground(200, 200, 200);
const sf::Color kGold(255, 209, 71);
const sf::Color kInk(30, 30, 30);

TodayFigures today(std::vector<bool> stars, int tries = 40, int right = 37, int cleanRun = 2) {
    TodayFigures t;
    t.finished = static_cast<int>(stars.size());
    t.stars = std::move(stars);
    t.firstTries = tries;
    t.rightFirstTime = right;
    t.cleanRun = cleanRun;
    return t;
}

sf::IntRect whole(const sf::FloatRect& r) {
    return sf::IntRect(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.width),
                       static_cast<int>(r.height));
}

class ScoreCardTest : public ::testing::Test {
protected:
    testsupport::Offscreen screen;
    ScoreCard card;

    /// Draws the card on the program's background and captures it; with POMMAVEL_SHOTS set
    /// the picture is also saved there, named after the test.
    void drawn(const std::string& suffix = "") {
        screen.clear();
        card.draw(screen.context);
        screen.capture();
        if (const char* folder = std::getenv("POMMAVEL_SHOTS")) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            screen.texture.getTexture().copyToImage().saveToFile(std::string(folder) + "/card-" +
                                                                 test->name() + suffix + ".png");
        }
    }

    unsigned goldIn(int star) { return screen.count(whole(ScoreCard::starCell(star)), kGold, 40); }

    /// Pixels outside the card's area that are not the background.
    unsigned spilled() {
        const unsigned outside =
            1024u * 768u - static_cast<unsigned>(ScoreCard::area.width + 1) *
                               static_cast<unsigned>(ScoreCard::area.height + 1);
        const sf::IntRect everything(0, 0, 1024, 768);
        const sf::IntRect inside(ScoreCard::area.left, ScoreCard::area.top,
                                 ScoreCard::area.width + 1, ScoreCard::area.height + 1);
        return outside -
               (screen.count(everything, kBackground, 0) - screen.count(inside, kBackground, 0));
    }
};

TEST_F(ScoreCardTest, DrawsOnlyInsideItsPlaceWhateverItShows) {
    struct Case {
        const char* name;
        TodayFigures figures;
        bool unavailable;
        float grown;
    };
    const Case cases[] = {
        {"zeros", TodayFigures(), false, 1},
        {"a few", today({true, false, true}), false, 1},
        {"a full day", today(std::vector<bool>(137, true), 9999, 9876, 137), false, 1},
        {"growing", today({true, true}), false, 0.2f},
        {"not saved", TodayFigures(), true, 1},
        {"disk full",
         [] {
             TodayFigures t = today({true, false});
             t.saving = Saving::DiskFull;
             return t;
         }(),
         false, 1},
        {"record busy",
         [] {
             TodayFigures t = today({true});
             t.saving = Saving::Waiting;
             return t;
         }(),
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreCard fresh;
        if (c.unavailable) {
            fresh.showUnavailable();
        } else {
            TodayFigures before = c.figures;
            if (c.grown < 1 && !before.stars.empty()) {
                before.stars.pop_back();
                --before.finished;
                fresh.show(before);
            }
            fresh.show(c.figures);
            fresh.update(c.grown * ScoreCard::growSeconds);
        }
        screen.clear();
        fresh.draw(screen.context);
        screen.capture();
        EXPECT_EQ(spilled(), 0u);
        EXPECT_GT(screen.count(sf::IntRect(760, 210, 240, 115), kInk, 60), 50u);
    }
}

TEST(ScoreCardStars, AsManyAsFitThenTheRestAsPlusN) {
    for (int count : {0, 1, 5, 8}) {
        SCOPED_TRACE(count);
        const ScoreCard::StarRow row = ScoreCard::starRow(count);
        EXPECT_EQ(row.shown, count);
        EXPECT_EQ(row.more, 0);
    }
    const float right = static_cast<float>(ScoreCard::area.left + ScoreCard::area.width) - 10;
    for (int count : {9, 10, 11, 25, 99, 100, 1500}) {
        SCOPED_TRACE(count);
        const ScoreCard::StarRow row = ScoreCard::starRow(count);
        EXPECT_EQ(row.shown + row.more, count);
        EXPECT_GE(row.shown, 6);
        EXPECT_GT(row.more, 0);
        const auto plusEnd = [&](int shown) {
            const sf::FloatRect last = ScoreCard::starCell(shown - 1);
            return last.left + last.width + 4 +
                   charts::textWidth("+" + std::to_string(count - shown), 20);
        };
        EXPECT_LE(plusEnd(row.shown), right);
        EXPECT_GT(plusEnd(row.shown + 1), right) << "one more star would have fitted";
    }
}

TEST_F(ScoreCardTest, GoldStarForACleanQuestionOutlinedOneOtherwise) {
    card.show(today({true, false, true}));
    drawn();
    EXPECT_GT(goldIn(0), 60u);
    EXPECT_EQ(goldIn(1), 0u);
    EXPECT_GT(screen.count(whole(ScoreCard::starCell(1)), sf::Color(150, 150, 150), 20), 20u);
    EXPECT_GT(goldIn(2), 60u);
    EXPECT_EQ(goldIn(3), 0u);
}

TEST_F(ScoreCardTest, TheLatestStarsShowAndTheEarlierOnesAreCounted) {
    // Twenty questions: the first twelve clean, the last eight not.
    std::vector<bool> stars(20, false);
    std::fill(stars.begin(), stars.begin() + 12, true);
    card.show(today(stars));
    drawn();
    const ScoreCard::StarRow row = ScoreCard::starRow(20);
    ASSERT_GT(row.more, 0);
    for (int i = 0; i < row.shown; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(goldIn(i) > 0, 20 - row.shown + i < 12);
    }
    // "+N" in ink right after the last star.
    const sf::FloatRect last = ScoreCard::starCell(row.shown - 1);
    const sf::IntRect plus(static_cast<int>(last.left + last.width) + 2, static_cast<int>(last.top),
                           1000 - static_cast<int>(last.left + last.width) - 2,
                           static_cast<int>(last.height));
    EXPECT_GT(screen.count(plus, kInk, 60), 20u);
}

TEST_F(ScoreCardTest, TheNewStarGrowsToFullSizeInHalfASecond) {
    card.show(today({true, true}));
    card.update(0.016f);
    drawn();
    const unsigned full = goldIn(0);
    ASSERT_GT(full, 50u);
    EXPECT_EQ(goldIn(1), full) << "the first figures shown grow nothing";

    card.show(today({true, true, true}));
    EXPECT_FLOAT_EQ(card.newStarScale(), 0.0f);
    drawn();
    EXPECT_EQ(goldIn(2), 0u);

    unsigned previous = 0;
    for (int frame = 1; frame <= 5; ++frame) {
        card.update(0.05f);
        drawn("-" + std::to_string(frame));
        SCOPED_TRACE(frame);
        EXPECT_GT(goldIn(2), previous);
        EXPECT_LT(goldIn(2), full);
        previous = goldIn(2);
    }
    card.update(0.25f);
    drawn();
    EXPECT_FLOAT_EQ(card.newStarScale(), 1.0f);
    EXPECT_EQ(goldIn(2), full);
    EXPECT_EQ(goldIn(0), full) << "older stars never change size";
}

TEST_F(ScoreCardTest, OnlyExactlyOneMoreQuestionGrowsAStar) {
    card.show(today({true}));
    struct Case {
        const char* name;
        TodayFigures next;
        bool grows;
    };
    const Case cases[] = {
        {"the same again", today({true}), false},
        {"one more", today({true, false}), true},
        {"two more", today({true, false, true, true}), false},
        {"a new day", today({}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card.show(c.next);
        EXPECT_EQ(card.newStarScale() < 1.0f, c.grows);
        EXPECT_EQ(card.growing(), c.grows) << "a growing star keeps the frames coming";
        card.update(1.0f);
        EXPECT_FALSE(card.growing()) << "a grown star lets the program sleep";
    }
}

// Without a record the card says why, in a sentence of its own for each reason, under a
// heading where today's count stands; every line fits the card.
TEST_F(ScoreCardTest, WithoutARecordItSaysWhy) {
    using Status = ProgressRecord::Status;
    const std::pair<Status, const char*> reasons[] = {
        {Status::FolderNotWritable, "read-only"},
        {Status::NewerFormat, "newer Pommavel"},
        {Status::Failed, "another program"},
    };
    std::vector<std::string> said;
    for (const auto& [status, word] : reasons) {
        const std::string why = wording::notSavedWhy(status);
        SCOPED_TRACE(why);
        EXPECT_NE(why.find(word), std::string::npos);
        EXPECT_EQ(std::find(said.begin(), said.end(), why), said.end()) << "said twice";
        said.push_back(why);

        ScoreCard fresh;
        fresh.show(today({true, true}));
        fresh.showUnavailable(why);
        ASSERT_FALSE(fresh.unavailableLines().empty());
        EXPECT_LE(fresh.unavailableLines().size(),
                  static_cast<std::size_t>(ScoreCard::noticeLineCount));
        std::string all;
        for (const std::string& line : fresh.unavailableLines()) {
            EXPECT_LE(charts::textWidth(line, ScoreCard::noticeTextSize), 238.0f) << line;
            all += (all.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(all, why) << "a word was lost";
        screen.clear();
        fresh.draw(screen.context);
        screen.capture();
        if (const char* folder = std::getenv("POMMAVEL_SHOTS")) {
            screen.texture.getTexture().copyToImage().saveToFile(
                std::string(folder) + "/card-not-saved-" + std::to_string(int(status)) + ".png");
        }
        EXPECT_EQ(spilled(), 0u);
        // The heading in blue on the title line, the reason in ink under it; no stars.
        EXPECT_GT(screen.count(sf::IntRect(755, 207, 250, 28), sf::Color(44, 47, 140), 60), 50u);
        EXPECT_GT(screen.count(sf::IntRect(755, 238, 250, 60), kInk, 60), 100u);
        EXPECT_EQ(screen.count(sf::IntRect(755, 210, 250, 115), kGold, 40), 0u);
    }
    EXPECT_EQ(wording::notSavedWhy(Status::Open), "");
}

TEST_F(ScoreCardTest, WithoutARecordItSaysSoInOneLine) {
    card.show(today({true, true}));
    card.showUnavailable();
    EXPECT_TRUE(card.unavailable());
    drawn();
    // One line across the middle; no stars and nothing in the rows above and below it.
    EXPECT_EQ(screen.count(sf::IntRect(755, 210, 250, 115), kGold, 40), 0u);
    EXPECT_GT(screen.count(sf::IntRect(755, 255, 250, 24), kInk, 60), 100u);
    EXPECT_EQ(screen.count(sf::IntRect(755, 210, 250, 40), kInk, 60), 0u);
    EXPECT_EQ(screen.count(sf::IntRect(755, 290, 250, 35), kInk, 60), 0u);

    card.show(today({true, true}));
    EXPECT_FALSE(card.unavailable());
}

// While the record's writes wait, the last line says why instead of the clean run, and says
// nothing once they are saved again.
TEST_F(ScoreCardTest, WaitingWritesAreToldInTheLastLine) {
    const sf::IntRect lastLine(755, 293, 250, 24);
    card.show(today({true, true}));
    drawn("-saved");
    const unsigned cleanRunInk = screen.count(lastLine, kInk, 60);
    const unsigned starsInk = screen.count(sf::IntRect(755, 265, 250, 26), kGold, 40);
    for (const Saving saving : {Saving::DiskFull, Saving::Waiting}) {
        TodayFigures waiting = today({true, true});
        waiting.saving = saving;
        card.show(waiting);
        drawn(saving == Saving::DiskFull ? "-full" : "-busy");
        // A longer line than "Clean run: 2", the figures above it as they were.
        EXPECT_GT(screen.count(lastLine, kInk, 60), cleanRunInk * 2);
        EXPECT_EQ(screen.count(sf::IntRect(755, 265, 250, 26), kGold, 40), starsInk);
    }
    card.show(today({true, true}));
    drawn("-again");
    EXPECT_EQ(screen.count(lastLine, kInk, 60), cleanRunInk);
}

// A notice about the file fits the card and stays there until it is clicked: a question
// finished after it (or the salvaged record's own questions of today coming in) leaves it.
TEST_F(ScoreCardTest, ANoticeAboutTheRecordFitsTheCardAndStaysUntilClicked) {
    const std::string aside = "progress.db.damaged-20261215T165205Z-2";
    struct Case {
        const char* name;
        RecordNotice::Kind kind;
        /// Words the notice must hold (the counts, or where the old file is).
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"salvaged", RecordNotice::Kind::Salvaged, {"97", "100", "progress.db.damaged-"}},
        {"another program's file", RecordNotice::Kind::Foreign, {"progress.db.damaged-"}},
        {"a stray log", RecordNotice::Kind::ForeignLog, {"97", "100", "progress.db.damaged-"}},
        {"mended", RecordNotice::Kind::Mended, {"mended"}},
        {"deleted while running", RecordNotice::Kind::Recreated, {"97", "100"}},
        {"a journal not read back",
         RecordNotice::Kind::JournalUnreadable,
         {"read back", "progress.db.damaged-"}},
        {"no record at all", RecordNotice::Kind::NotRecord, {"a Pommavel record", "damaged-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreCard fresh;
        fresh.show(today({true, true, false}));
        RecordNotice notice;
        notice.kind = c.kind;
        notice.kept = 97;
        notice.total = 100;
        notice.asideName = aside;
        fresh.showNotice(notice);

        const std::vector<std::string>& lines = fresh.noticeLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), static_cast<std::size_t>(ScoreCard::noticeLineCount));
        std::string all;
        for (const std::string& line : lines) {
            EXPECT_LE(charts::textWidth(line, ScoreCard::noticeTextSize), 238.0f) << line;
            all += line + " ";
        }
        for (const std::string& word : c.says) {
            EXPECT_NE(all.find(word), std::string::npos) << all;
        }
        screen.clear();
        fresh.draw(screen.context);
        screen.capture();
        if (const char* folder = std::getenv("POMMAVEL_SHOTS")) {
            screen.texture.getTexture().copyToImage().saveToFile(
                std::string(folder) + "/card-notice-" + std::to_string(int(c.kind)) + ".png");
        }
        EXPECT_EQ(spilled(), 0u);
        // The notice stands under today's count, where the other lines and the stars were.
        EXPECT_EQ(screen.count(sf::IntRect(755, 238, 250, 90), kGold, 40), 0u);
        EXPECT_EQ(screen.count(sf::IntRect(755, 238, 250, 90), kInk, 60), 0u);
        EXPECT_GT(screen.count(sf::IntRect(755, 238, 250, 90), sf::Color(44, 47, 140), 60), 50u);

        const sf::Image withNotice = screen.texture.getTexture().copyToImage();

        // A question finished (or today's salvaged questions counted in) leaves it as it was:
        // only the count in the title changes.
        fresh.show(today({true, true, false, true}));
        EXPECT_TRUE(fresh.noticeShown());
        screen.clear();
        fresh.draw(screen.context);
        screen.capture();
        const sf::Image afterFinish = screen.texture.getTexture().copyToImage();
        unsigned changed = 0;
        for (unsigned y = 236; y < 330; ++y) {
            for (unsigned x = 750; x < 1010; ++x) {
                changed += withNotice.getPixel(x, y) != afterFinish.getPixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(changed, 0u) << "the notice changed when a question was finished";

        // Clicked, it goes; the same notice given again does not come back.
        fresh.dismissNotice();
        EXPECT_FALSE(fresh.noticeShown());
        EXPECT_FALSE(fresh.showNotice(notice));
        EXPECT_TRUE(fresh.noticeLines().empty());
        screen.clear();
        fresh.draw(screen.context);
        screen.capture();
        EXPECT_GT(screen.count(sf::IntRect(755, 265, 250, 26), kGold, 40), 50u)
            << "the stars are back in its place";
    }
}

TEST(ScoreCardClicks, ContainsItsWholeAreaOnly) {
    ScoreCard card;
    const std::pair<sf::Vector2i, bool> cases[] = {
        {{750, 205}, true},   {{1010, 330}, true}, {{880, 270}, true},  {{749, 270}, false},
        {{1011, 270}, false}, {{880, 204}, false}, {{880, 331}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(card.contains(c.first), c.second) << c.first.x << "," << c.first.y;
    }
}

// The card invites its click: a line under the figures, and a white light while the pointer
// is over it.
TEST_F(ScoreCardTest, TheCardInvitesAClickAndLightsUnderThePointer) {
    card.show(today({true, false}));
    drawn("-plain");
    const sf::IntRect inside(ScoreCard::area.left + 6, ScoreCard::area.top + 6,
                             ScoreCard::area.width - 12, ScoreCard::area.height - 12);
    const sf::Color white(255, 255, 255);
    const sf::Color panel(231, 231, 231);
    EXPECT_EQ(screen.count(inside, white, 3), 0u);
    const unsigned plain = screen.count(inside, panel, 3);
    // The invitation in the headings' blue on the card's last line.
    const sf::IntRect lastLine(ScoreCard::area.left + 10, ScoreCard::area.top + 100, 160, 24);
    EXPECT_GT(screen.count(lastLine, sf::Color(44, 47, 140), 30), 60u);

    EXPECT_TRUE(card.contains({ScoreCard::area.left + 20, ScoreCard::area.top + 20}));
    card.setHovered(true);
    EXPECT_TRUE(card.hovered());
    drawn("-lit");
    EXPECT_LT(screen.count(inside, panel, 3), plain / 20);
    EXPECT_GT(screen.count(inside, white, 3), plain / 2);
    EXPECT_EQ(spilled(), 0u);

    card.setHovered(false);
    drawn("-again");
    EXPECT_EQ(screen.count(inside, panel, 3), plain);
}

} // namespace

// The learner's name heads the card at the right of the title line on their colour; a name too
// long for the room left is cut with an ellipsis and still stays on the card, clear of the
// title.
TEST_F(ScoreCardTest, TheLearnersNameStandsOnTheirColourRightOfTheTitle) {
    const Colour teal(0, 122, 122, 255);
    struct Case {
        const char* name;
        const char* learner;
        bool cut;
    };
    const Case cases[] = {
        {"short", "Zo\xC3\xAB", false},
        {"long", "Maximilian-Alexander Ostrowski", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card.show(today({true, true, false}));
        card.showLearner(c.learner, teal);
        const sf::FloatRect tag = card.nameArea();
        ASSERT_GT(tag.width, 0);
        EXPECT_EQ(card.nameShown() != c.learner, c.cut);
        if (c.cut) {
            EXPECT_EQ(card.nameShown().substr(card.nameShown().size() - 3), "\xE2\x80\xA6");
        }
        const float title =
            static_cast<float>(ScoreCard::area.left) + 12 + charts::textWidth("Today: 3 done", 22);
        EXPECT_GT(tag.left, title);
        EXPECT_LE(tag.left + tag.width,
                  static_cast<float>(ScoreCard::area.left + ScoreCard::area.width));
        drawn(c.name);
        EXPECT_EQ(spilled(), 0u);
        EXPECT_GT(screen.count(whole(tag), teal.toSf(), 10), static_cast<unsigned>(tag.width * 8));
        // White letters on the colour.
        EXPECT_GT(screen.count(whole(tag), sf::Color::White, 60), 20u);
    }
    // Without a name nothing stands there and the whole card opens the progress view.
    card.showLearner("", teal);
    EXPECT_EQ(card.nameArea().width, 0);
}

// Another learner's figures grow no star, as no question was finished.
TEST_F(ScoreCardTest, AChangeOfLearnerGrowsNoStar) {
    card.showLearner("Mia", Colour(0, 122, 122, 255));
    card.show(today({true, true}));
    card.showLearner("Ben", Colour(201, 68, 62, 255));
    card.show(today({true, true, true}));
    EXPECT_FALSE(card.growing());
    // The same learner finishing one more grows it as before.
    card.show(today({true, true, true, true}));
    EXPECT_TRUE(card.growing());
}

// The class line shows only for a learner in a class whose oldest question has waited more
// than a day.
TEST(ScoreCardUnsent, OnlyInAClassAndOnlyAfterADay) {
    using Clock = std::chrono::system_clock;
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const Clock::time_point tuesday = Clock::from_time_t(std::mktime(&noon));
    struct Case {
        bool inClass;
        std::optional<Clock::time_point> oldest;
        std::string since;
    };
    const std::vector<Case> cases = {
        {false, tuesday, ""},
        {true, std::nullopt, ""},
        {true, tuesday + std::chrono::hours(3), ""},
        {true, tuesday + std::chrono::hours(1), ""},
        {true, tuesday, "2026-12-15"},
    };
    const Clock::time_point now = tuesday + std::chrono::hours(25);
    for (const Case& one : cases) {
        EXPECT_EQ(ScoreCard::unsentSince(one.inClass, one.oldest, now), one.since);
    }
}

// Not in a class, the card is as it always was; with questions waiting since Tuesday the
// last line says so in place of the clean run, and goes once they are sent.
TEST_F(ScoreCardTest, QuestionsNotSentToTheClassAreToldInTheLastLine) {
    const sf::IntRect lastLine(755, 285, 250, 30);
    card.show(today({true, true}));
    drawn("-before");
    const sf::Image before = screen.texture.getTexture().copyToImage();
    card.showUnsent("");
    drawn("-none");
    const sf::Image none = screen.texture.getTexture().copyToImage();
    ASSERT_EQ(before.getSize(), none.getSize());
    EXPECT_TRUE(std::equal(before.getPixelsPtr(),
                           before.getPixelsPtr() + before.getSize().x * before.getSize().y * 4,
                           none.getPixelsPtr()));
    const unsigned cleanRunInk = screen.count(lastLine, kInk, 60);

    card.showUnsent("2026-12-15");
    EXPECT_NE(card.unsentLine().find("since Tue 15"), std::string::npos) << card.unsentLine();
    drawn("-unsent");
    // The clean run's line gave way to another, as much ink in a smaller size.
    const sf::Image unsent = screen.texture.getTexture().copyToImage();
    int changed = 0;
    for (int y = lastLine.top; y < lastLine.top + lastLine.height; ++y) {
        for (int x = lastLine.left; x < lastLine.left + lastLine.width; ++x) {
            const unsigned ux = static_cast<unsigned>(x);
            const unsigned uy = static_cast<unsigned>(y);
            changed += unsent.getPixel(ux, uy) != before.getPixel(ux, uy) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 300);
    EXPECT_GT(screen.count(lastLine, kInk, 60), cleanRunInk / 2);
    EXPECT_EQ(spilled(), 0u);

    // Waiting writes are told first.
    TodayFigures waiting = today({true, true});
    waiting.saving = Saving::DiskFull;
    card.show(waiting);
    drawn("-full");
    const unsigned fullInk = screen.count(lastLine, kInk, 60);
    card.showUnsent("");
    drawn("-full-sent");
    EXPECT_EQ(screen.count(lastLine, kInk, 60), fullInk);
}
