/*
 * Checks a notice card that is shown for a given number of seconds, counts them down as it is
 * updated and can be hidden early. One test follows a single card through wrapping a long path,
 * painting only within its area, running out and being shown again.
 */
#include "widgets/NoticeCard.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

const sf::FloatRect kArea(750, 340, 260, 320);

TEST(NoticeCardTest, ShowsForItsSecondsWithALongPathBrokenToFitInside) {
    NoticeCard notice(kArea);
    EXPECT_FALSE(notice.shown());
    const std::string path = "/home/learner/programs/pommavel-1.0/share/pommavel/Help/help.html";
    notice.show("Help could not open", "The help page is at " + path, 6.0f);
    ASSERT_TRUE(notice.shown());
    ASSERT_GT(notice.lines().size(), 1u);
    std::string joined;
    for (const std::string& line : notice.lines()) {
        joined += line;
        EXPECT_LE(labelBounds(Label(line, Colour(), 0, 0, 18)).width, kArea.width - 20) << line;
    }
    // Joined without separators, so a path broken across lines is whole again and any lost piece
    // would show.
    EXPECT_NE(joined.find("/Help/help.html"), std::string::npos) << "the whole path is there";

    testsupport::Offscreen screen;
    screen.texture.clear(sf::Color::Magenta);
    notice.draw(screen.context);
    screen.capture();
    const sf::IntRect inside(750, 340, 260, 320);
    // Whatever is no longer magenta was painted; the total must equal the part inside the area.
    const unsigned painted =
        1024u * 768u - screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0);
    EXPECT_GT(painted, 0u);
    EXPECT_EQ(painted, 260u * 320u - screen.count(inside, sf::Color::Magenta, 0))
        << "nothing outside the area";

    // 5.9 seconds is just short of the 6 given; 0.2 more passes it.
    notice.update(5.9f);
    EXPECT_TRUE(notice.shown());
    notice.update(0.2f);
    EXPECT_FALSE(notice.shown());
    notice.show("Again", "Shown again", 6.0f);
    notice.hide();
    EXPECT_FALSE(notice.shown());
}

} // namespace
