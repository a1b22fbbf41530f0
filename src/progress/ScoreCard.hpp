#pragma once

#include "record/ProgressFigures.hpp"
#include "record/RecordNotice.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

/// Today at a glance, at the top of the free column under the menu: questions finished, steps
/// right at the first try, a star per finished question and the current clean run, and a last
/// line inviting the click that opens the progress view (the application asks `contains`). It
/// lights while the pointer is over it.
class ScoreCard {
public:
    /// The card's place in the window; nothing is drawn outside it.
    static const sf::IntRect area;
    /// Seconds a new star takes to grow to its full size.
    static constexpr float growSeconds = 0.5f;

    /// How the row of stars is filled: the latest `shown` questions as stars, then "+`more`"
    /// for the earlier ones.
    struct StarRow {
        int shown = 0;
        int more = 0;
    };

    /// A card showing zeros.
    ScoreCard();
    ScoreCard(const ScoreCard&) = delete;
    ScoreCard& operator=(const ScoreCard&) = delete;

    /// Shows today's figures; when they hold exactly one more finished question than those
    /// shown before, its star grows in.
    void show(const TodayFigures& today);
    /// Shows the learner's name (UTF-8) at the top right of the card on their colour; with
    /// another name than before, the next figures shown grow no star. An empty name shows none.
    void showLearner(const std::string& name, const Colour& colour);
    /// The name shown ("" when none).
    const std::string& learnerName() const { return learner; }
    /// The rectangle of the name on the card (empty when none shows): a click there opens the
    /// learners' page rather than the progress view.
    sf::FloatRect nameArea() const;
    /// The name as it fits on the card: cut short with an ellipsis when it is too long.
    std::string nameShown() const;
    /// Says that progress is not being saved (a run without a record) and, under it in a few
    /// short lines, `why` (see wording::notSavedWhy); without a reason, in one line.
    void showUnavailable(const std::string& why = std::string());
    /// The reason's lines as drawn (none when no reason shows).
    const std::vector<std::string>& unavailableLines() const { return whyLines; }
    /// Says in a few short lines what happened to the record's file (e.g. damaged, and how
    /// much was saved, and where the old file is), under today's count in place of the other
    /// lines, until it is clicked (see dismissNotice) or the program starts again. The same
    /// notice given again is not shown again; true when this one is new.
    bool showNotice(const RecordNotice& notice);
    /// Takes the notice off the card (it was clicked); it is not shown again.
    void dismissNotice();
    /// Whether a notice shows on the card.
    bool noticeShown() const { return !notice.empty(); }
    /// The notice's lines as drawn (none when no notice shows).
    const std::vector<std::string>& noticeLines() const { return notice; }
    /// The most lines a notice takes, and their text size.
    static constexpr int noticeLineCount = 4;
    static constexpr unsigned noticeTextSize = 16;
    /// The local date ("YYYY-MM-DD") since which the class server has not been reached, as the
    /// card tells it: that of the oldest question still waiting to be sent, when the learner
    /// belongs to a class and it has waited more than a day by `now`; "" otherwise.
    static std::string unsentSince(bool inClass,
                                   std::optional<std::chrono::system_clock::time_point> oldest,
                                   std::chrono::system_clock::time_point now);
    /// Says in the card's last line that the questions since the local date `date` have not
    /// reached the class (see unsentSince); "" takes the line off. Waiting writes are told
    /// first.
    void showUnsent(const std::string& date);
    /// The line telling of questions not sent to the class ("" when none shows).
    std::string unsentLine() const;
    /// Once per frame; `dt` in seconds. Only the new star's growth moves.
    void update(float dt);
    /// Draws the card.
    void draw(RenderContext& context);
    /// Whether the point lies on the card.
    bool contains(sf::Vector2i point) const;
    /// Lights the card while the pointer is over it (it opens the progress view on a click).
    void setHovered(bool over);
    /// Whether the card is lit.
    bool hovered() const { return lit; }

    /// How many stars of `count` fit in the row, and how many are left to "+N".
    static StarRow starRow(int count);
    /// The full-size square of star `index` of those shown (0 = leftmost).
    static sf::FloatRect starCell(int index);
    /// Whether the newest star is still growing (and so changes from frame to frame).
    bool growing() const { return growAge < growSeconds; }
    /// Size of the newest star as a share of its full size (1 when nothing grows).
    float newStarScale() const;
    /// The figures shown.
    const TodayFigures& figures() const { return today; }
    /// Whether the card says that progress is not being saved.
    bool unavailable() const { return notSaved; }

private:
    /// Paints the two star pictures (gold, and outlined grey) once a target exists.
    void makeStars();
    void drawStar(RenderContext& context, int index, bool gold, float scale);
    void drawLines(RenderContext& context);
    void drawNotice(RenderContext& context);
    /// Draws lines of the notice's size under the card's title line.
    void drawLinesFrom(RenderContext& context, const std::vector<std::string>& lines,
                       const Colour& colour);

    /// The name's label where it is drawn.
    Label nameLabel() const;

    TodayFigures today;
    std::string learner;
    Colour learnerColour;
    bool notSaved = false;
    /// The local date since which the class server has not been reached ("" for none).
    std::string unsentDate;
    /// Why progress is not saved, as drawn.
    std::vector<std::string> whyLines;
    bool lit = false;
    /// The notice's lines while it shows, and the last notice given.
    std::vector<std::string> notice;
    RecordNotice lastNotice;
    bool anyShown = false;
    /// Seconds since the newest star started growing; at or past `growSeconds` it is full.
    float growAge = growSeconds;
    bool starsMade = false;
    sf::Texture starTexture;
    sf::Sprite starSprite;
};
