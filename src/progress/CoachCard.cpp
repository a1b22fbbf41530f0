/*
 * Keeps one line on show and the others in a first-in, first-out queue: a question's start brings
 * up the next line when none shows, its end empties the place, and draw paints what is there.
 */
#include "progress/CoachCard.hpp"

#include "text/Translation.hpp"
#include "tutor/TutorCard.hpp"
#include "widgets/Layout.hpp"
#include "widgets/Palette.hpp"

const sf::FloatRect CoachCard::area(layout::freeColumnLeft, layout::hintCardTop,
                                    layout::freeColumnWidth, layout::hintCardHeight);

void CoachCard::tell(const std::vector<std::string>& lines) {
    for (const std::string& told : lines) {
        if (!told.empty()) {
            queue.push_back(told);
        }
    }
    if (current.empty() && !queue.empty()) {
        current = queue.front();
        queue.pop_front();
    }
}

void CoachCard::clear() {
    current.clear();
    queue.clear();
}

void CoachCard::workStarted(const WorkStarted&) {
    // Adds no line; the call is for tell's second half, which moves the first waiting line up if
    // the place is empty.
    tell({});
}

void CoachCard::workFinished(const WorkFinished&) {
    current.clear();
}

std::vector<std::string> CoachCard::wrapped() const {
    return TutorCard::wrap(area, current);
}

void CoachCard::draw(RenderContext& context) {
    if (current.empty()) {
        return;
    }
    TutorCard::draw(context, area, wording::tr("Your coach says"), palette::highlight, palette::ink,
                    wrapped(), palette::signBlue);
}
