#pragma once

#include "record/ProgressFigures.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <string>

/// Today at a glance, at the top of the free column under the menu: questions finished, steps
/// right at the first try, a star per finished question and the current clean run. A click on
/// it opens the progress view (the application asks `contains`).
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
    /// Shows the coach's line (a new level, an aid that faded) in place of the clean run, until
    /// the next question is finished; an empty line shows the clean run again.
    void showCoachLine(const std::string& line);
    /// The coach's line shown ("" when none).
    const std::string& coachLine() const { return coachSays; }
    /// Says in one line that progress is not being saved (a run without a record).
    void showUnavailable();
    /// Once per frame; `dt` in seconds. Only the new star's growth moves.
    void update(float dt);
    /// Draws the card.
    void draw(RenderContext& context);
    /// Whether the point lies on the card.
    bool contains(sf::Vector2i point) const;

    /// How many stars of `count` fit in the row, and how many are left to "+N".
    static StarRow starRow(int count);
    /// The full-size square of star `index` of those shown (0 = leftmost).
    static sf::FloatRect starCell(int index);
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
    void drawCoachLine(RenderContext& context);

    TodayFigures today;
    std::string coachSays;
    bool notSaved = false;
    bool anyShown = false;
    /// Seconds since the newest star started growing; at or past `growSeconds` it is full.
    float growAge = growSeconds;
    bool starsMade = false;
    sf::Texture starTexture;
    sf::Sprite starSprite;
};
