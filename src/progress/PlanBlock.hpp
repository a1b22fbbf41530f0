#pragma once

#include "coach/CoachPlan.hpp"
#include "widgets/RenderContext.hpp"

#include <string>
#include <vector>

/// The coach's plan in the progress view: each fact practised next with why, how many facts
/// are secure and the day each aid the coach took away went.
class PlanBlock {
public:
    /// The heading's height, and from one line's top to the next.
    static constexpr float kHeadingHeight = 34;
    static constexpr float kLine = 26;

    /// The block's sentences, as the learner reads them (none while the coach is not
    /// choosing).
    static std::vector<std::string> lines(const CoachPlan& plan);
    /// Each sentence broken into lines no wider than `width`, measured with the font drawn.
    static std::vector<std::vector<std::string>> wrapped(const CoachPlan& plan, float width);
    /// How many of the sentences fit whole, heading included, in `height` at `width`.
    static std::size_t fitting(const CoachPlan& plan, float width, float height);
    /// The height the first `count` sentences take with the heading (0 for none).
    static float heightOf(const CoachPlan& plan, float width, std::size_t count);
    /// Draws the heading and the first `count` sentences from (`left`, `top`), each wrapped
    /// to `width`; returns the bottom of the last line.
    static float draw(RenderContext& context, const CoachPlan& plan, float left, float top,
                      float width, std::size_t count);
};
