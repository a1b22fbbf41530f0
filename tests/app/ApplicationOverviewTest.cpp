#include "app/Application.hpp"
#include "support/Offscreen.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

// "Zoë" as typed.
const std::string kZoe = "Zo\xC3\xAB";

// Two learners in a real record beside the program: the first with thirty steps of practice on
// 15 December 2026, Zoë added later and never practised.
class ApplicationOverviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            support::PracticeRecord raw(tree.file("resources/progress.db"));
            for (int i = 0; i < 6; ++i) {
                const long long q = raw.question(12 + i, 3, "finished", 0, i);
                for (int column = 0; column < 5; ++column) {
                    raw.step(q, "multiply", 2, column, 2, 3, column != 1 || i > 0,
                             column != 1 || i > 0 ? "" : "table_slip");
                }
            }
        }
        settings.coach = 0;
        settings.difficulty = ADVANCED;
        app = std::make_unique<Application>(offscreen.context, settings, [] { return true; });
        ASSERT_TRUE(app->record.available());
        ASSERT_EQ(app->record.addLearner(kZoe, zoe), LearnerChange::Done);
        first = app->record.learner();
        ASSERT_NE(first, zoe);
    }

    void click(sf::Vector2f at) {
        const sf::Vector2i point(static_cast<int>(at.x), static_cast<int>(at.y));
        app->update(0.f, point);
        app->onMousePressed(point);
        app->onMouseReleased(point);
    }

    static sf::Vector2f middleOf(const sf::FloatRect& area) {
        return {area.left + area.width * 0.5f, area.top + area.height * 0.5f};
    }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    std::unique_ptr<Application> app;
    long long zoe = 0;
    long long first = 0;
};

// The page opens at once on the learners' names; their figures are read beside the window and
// filled in by the frames that follow, the loop going on until they are all in.
TEST_F(ApplicationOverviewTest, OpensOnTheNamesAndFillsInTheFiguresAsTheyAreRead) {
    app->openOverview();
    ASSERT_TRUE(app->overview.isOpen());
    EXPECT_TRUE(app->pageOpen());
    ASSERT_EQ(app->overview.rows().size(), 2u);
    EXPECT_EQ(app->overview.rows()[0].activity.id, first);
    EXPECT_EQ(app->overview.cells(1)[LearnerOverview::Name], kZoe);
    EXPECT_EQ(app->overview.cells(0)[LearnerOverview::LastPractised], "...");
    EXPECT_TRUE(app->overview.filling());
    EXPECT_TRUE(app->animating()) << "frames go on while the figures are read";
    app->draw(offscreen.context);
    offscreen.capture();
    const sf::Image waiting = offscreen.texture.getTexture().copyToImage();

    while (app->overview.filling()) {
        app->update(0.f, sf::Vector2i(10, 10));
        std::this_thread::yield();
    }
    EXPECT_FALSE(app->animating());
    const auto& rows = app->overview.rows();
    ASSERT_EQ(rows.size(), 2u);

    const LearnerOverview::Row& practised = rows[0];
    EXPECT_EQ(practised.activity.id, first);
    EXPECT_EQ(practised.activity.lastPractised, "2026-12-15");
    // The learner practising shows the level of the settings in use.
    EXPECT_EQ(practised.level, "Advanced");
    EXPECT_GE(practised.secureFacts, 0) << "thirty steps are evidence enough for the coach";
    EXPECT_LE(practised.secureFacts, 45);

    const LearnerOverview::Row& added = rows[1];
    EXPECT_EQ(added.activity.id, zoe);
    EXPECT_EQ(added.activity.name, kZoe);
    EXPECT_EQ(app->overview.cells(1)[LearnerOverview::LastPractised], "never");
    EXPECT_EQ(added.level, "Beginner") << "no settings kept for Zoë yet: she starts as new";
    EXPECT_LT(added.secureFacts, 0) << "no evidence for Zoë";

    // Drawn over everything else: the names as they were, the figures filled in beside them.
    app->draw(offscreen.context);
    offscreen.capture();
    const sf::Image filled = offscreen.texture.getTexture().copyToImage();
    EXPECT_EQ(offscreen.pixel(600, 740), sf::Color(231, 231, 231)) << "the worksheet is covered";
    const auto differing = [&](LearnerOverview::Column column) {
        const sf::IntRect row(app->overview.rowRect(0));
        const sf::IntRect span(LearnerOverview::columnSpan(column));
        int count = 0;
        for (int x = span.left; x < span.left + span.width; ++x) {
            for (int y = row.top; y < row.top + row.height; ++y) {
                const auto px = static_cast<unsigned>(x);
                const auto py = static_cast<unsigned>(y);
                count += waiting.getPixel(px, py) != filled.getPixel(px, py) ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_EQ(differing(LearnerOverview::Name), 0) << "the names were drawn at once";
    EXPECT_GT(differing(LearnerOverview::LastPractised), 0) << "the day practised came later";
    EXPECT_GT(differing(LearnerOverview::Secure), 0) << "the secure facts came later";
}

// Closed while its figures are still being read, the page leaves the read behind: opened again,
// it reads afresh and fills in as before.
TEST_F(ApplicationOverviewTest, ClosedWhileReadingAndOpenedAgain) {
    app->openOverview();
    app->onViewKey(sf::Keyboard::Escape);
    EXPECT_FALSE(app->overview.isOpen());
    EXPECT_FALSE(app->animating());
    app->openOverview();
    while (app->overview.filling()) {
        app->update(0.f, sf::Vector2i(10, 10));
        std::this_thread::yield();
    }
    EXPECT_EQ(app->overview.rows()[0].activity.lastPractised, "2026-12-15");
}

// The progress view's button opens the overview; a row opens that learner's view over it, and
// closing the view comes back to the overview; Close there returns to the worksheet.
TEST_F(ApplicationOverviewTest, FromTheProgressViewToALearnerAndBack) {
    app->progressView.open(app->record.figures());
    click(middleOf(ProgressView::everyoneArea));
    EXPECT_FALSE(app->progressView.isOpen());
    ASSERT_TRUE(app->overview.isOpen());

    const sf::Vector2f zoeRow = middleOf(app->overview.rowRect(1));
    app->update(0.f, sf::Vector2i(static_cast<int>(zoeRow.x), static_cast<int>(zoeRow.y)));
    EXPECT_TRUE(app->wantsHandPointer()) << "a row opens on a click";
    click(zoeRow);
    ASSERT_TRUE(app->progressView.isOpen());
    EXPECT_EQ(app->progressView.otherLearner(), kZoe);
    EXPECT_TRUE(app->progressView.sourceLines().lines.empty())
        << "Zoë's view counts her questions alone: none";

    click(middleOf(ProgressView::closeArea));
    EXPECT_FALSE(app->progressView.isOpen());
    ASSERT_TRUE(app->overview.isOpen());

    // The first learner's row opens their figures, with their practice in them.
    click(middleOf(app->overview.rowRect(0)));
    ASSERT_TRUE(app->progressView.isOpen());
    EXPECT_FALSE(app->progressView.otherLearner().empty());
    const auto lines = app->progressView.sourceLines().lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Beginner: 6"), std::string::npos) << lines[0];
    app->onViewKey(sf::Keyboard::Escape);
    EXPECT_TRUE(app->overview.isOpen());

    click(middleOf(LearnerOverview::closeArea));
    EXPECT_FALSE(app->overview.isOpen());
    EXPECT_FALSE(app->pageOpen());
}

} // namespace
