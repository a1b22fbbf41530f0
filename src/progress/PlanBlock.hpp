#pragma once

#include "coach/CoachPlan.hpp"
#include "widgets/RenderContext.hpp"

#include <string>
#include <vector>

/// The coach's plan in the progress view: the facts practised next, how many facts are secure
/// and the day each aid faded.
class PlanBlock {
public:
    /// The block's height, heading included.
    static constexpr float kHeight = 112;

    /// The lines under the heading, as the learner reads them (none while the coach is not
    /// choosing).
    static std::vector<std::string> lines(const CoachPlan& plan);
    /// Draws the heading and the lines from (`left`, `top`), each cut to `width`.
    static void draw(RenderContext& context, const CoachPlan& plan, float left, float top,
                     float width);
};
