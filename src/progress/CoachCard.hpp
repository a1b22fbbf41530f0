#pragma once

#include "widgets/RenderContext.hpp"
#include "worksheet/StepReport.hpp"

#include <SFML/Graphics/Rect.hpp>

#include <deque>
#include <string>
#include <vector>

/// What the coach changed, told to the learner on a card of its own at the hint card's place in
/// the free column: a heading on a band and the words wrapped inside, in large text. A line
/// shows from the question it was told at until that question is finished; a second line told
/// at the same time waits for the next question.
class CoachCard : public StepListener {
public:
    /// The rectangle the card keeps every pixel inside (it is only as high as its lines need).
    static const sf::FloatRect area;

    /// Adds the coach's lines (oldest first); when no line shows, the first waiting one shows.
    void tell(const std::vector<std::string>& lines);
    /// Forgets the line shown and those waiting (another learner practises now).
    void clear();

    void workStarted(const WorkStarted& started) override;
    void workFinished(const WorkFinished& finished) override;

    /// Whether a line shows.
    bool shown() const { return !current.empty(); }
    /// The line shown ("" when none).
    const std::string& line() const { return current; }
    /// Lines told and not shown yet.
    std::size_t waiting() const { return queue.size(); }
    /// The line shown broken into the card's lines, measured with the font it is drawn in.
    std::vector<std::string> wrapped() const;
    /// Draws the card while a line shows.
    void draw(RenderContext& context);

private:
    std::string current;
    std::deque<std::string> queue;
};
