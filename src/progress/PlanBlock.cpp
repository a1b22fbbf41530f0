#include "progress/PlanBlock.hpp"

#include "progress/Charts.hpp"
#include "text/Calendar.hpp"
#include "text/Numbers.hpp"
#include "text/TextWrapper.hpp"
#include "text/Translation.hpp"
#include "widgets/Palette.hpp"

namespace {

constexpr unsigned kText = 20;
constexpr unsigned kHeading = 24;
constexpr float kLine = 26;

std::string factWords(const std::pair<int, int>& fact) {
    return wording::number(fact.first) + " \xD7 " + wording::number(fact.second);
}

} // namespace

constexpr float PlanBlock::kHeight;

std::vector<std::string> PlanBlock::lines(const CoachPlan& plan) {
    std::vector<std::string> out;
    if (!plan.active) {
        return out;
    }
    std::string next;
    for (const auto& fact : plan.nextFacts) {
        next += (next.empty() ? "" : ", ") + factWords(fact);
    }
    out.push_back(next.empty() ? wording::tr("Next: every fact is secure for now")
                               : wording::fill(wording::tr("Next: {0}"), {next}));
    out.push_back(
        wording::fill(wording::tr("Secure: {0} of 45 facts"), {wording::number(plan.secureFacts)}));
    std::string faded;
    for (const auto& aid : plan.fadedAids) {
        const auto day = wording::dayNames(aid.second);
        faded += (faded.empty() ? "" : ", ") + wording::fill(wording::tr("{0} off since {1} {2}"),
                                                             {aid.first, day.first, day.second});
    }
    if (!faded.empty()) {
        out.push_back(faded);
    }
    return out;
}

void PlanBlock::draw(RenderContext& context, const CoachPlan& plan, float left, float top,
                     float width) {
    const std::vector<std::string> shown = lines(plan);
    if (shown.empty()) {
        return;
    }
    context.drawLabel(
        Label(wording::tr("The coach's plan"), palette::signBlue, left, top, kHeading));
    const TextWrapper inside(
        width, [](const std::string& line) { return charts::textWidth(line, kText); });
    float y = top + 34;
    for (const std::string& line : shown) {
        // A line too long for the column keeps its first part.
        const std::vector<std::string> parts = inside.lines(line);
        context.drawLabel(
            Label(parts.empty() ? line : parts.front(), palette::ink, left, y, kText));
        y += kLine;
    }
}
