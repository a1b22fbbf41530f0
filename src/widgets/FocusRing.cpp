#include "widgets/FocusRing.hpp"

const Colour FocusRing::colour(20, 110, 230, 255);

void FocusRing::draw(RenderContext& painter, const sf::FloatRect& area) {
    // The outline lies outside the rectangle it is given: the gap keeps it off the frame.
    const sf::FloatRect inner(area.left - gap, area.top - gap, area.width + 2 * gap,
                              area.height + 2 * gap);
    painter.drawOutlinedBox(colour, inner, thickness);
}

sf::FloatRect FocusRing::outerBounds(const sf::FloatRect& area) {
    const float reach = gap + thickness;
    return {area.left - reach, area.top - reach, area.width + 2 * reach, area.height + 2 * reach};
}
