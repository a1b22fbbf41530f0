/*
 * Turns the coach's plan into sentences, breaks them to a width, and measures and draws them under
 * a heading. lines() makes the sentences, wrapped() breaks them, and fitting(), heightOf() and
 * draw() start from wrapped(), so they see the same breaks. Nothing is kept between calls: for
 * measure and drawing to agree, the caller passes the same plan, width and count of sentences to
 * each.
 */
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

std::string factWords(const std::pair<int, int>& fact) {
    return wording::number(fact.first) + " \u00D7 " + wording::number(fact.second);
}

// WrongThisWeek has sentences of its own for one and two, so the plural form serves the other
// counts. Learning shares the default, so a kind without a case here still reads as a sentence.
std::string reasonWords(const std::string& fact, const FactReason& reason) {
    switch (reason.kind) {
    case FactReason::WrongThisWeek:
        if (reason.wrongThisWeek == 1) {
            return wording::fill(wording::tr("{0} went wrong once this week"), {fact});
        }
        if (reason.wrongThisWeek == 2) {
            return wording::fill(wording::tr("{0} went wrong twice this week"), {fact});
        }
        // TRANSLATORS: {0} is a times-table fact such as "7 × 8"; {1} how many times (3 or more).
        return wording::fill(wording::trn("{0} went wrong {1} time this week",
                                          "{0} went wrong {1} times this week",
                                          reason.wrongThisWeek),
                             {fact, wording::number(reason.wrongThisWeek)});
    case FactReason::WrongLastTime:
        return wording::fill(wording::tr("{0} went wrong last time"), {fact});
    case FactReason::Slow:
        return wording::fill(wording::tr("{0} was slow"), {fact});
    case FactReason::CheckAgain:
        return wording::fill(wording::tr("Time to check {0} again"), {fact});
    case FactReason::New:
        return wording::fill(wording::tr("{0} is new"), {fact});
    case FactReason::Learning:
    default:
        return wording::fill(wording::tr("{0} needs a few more good days"), {fact});
    }
}

} // namespace

constexpr float PlanBlock::kHeadingHeight;
constexpr float PlanBlock::kLine;

std::vector<std::string> PlanBlock::lines(const CoachPlan& plan) {
    std::vector<std::string> out;
    if (!plan.active) {
        return out;
    }
    if (plan.nextFacts.empty()) {
        out.push_back(wording::tr("Every fact is secure for now"));
    }
    for (std::size_t i = 0; i < plan.nextFacts.size(); ++i) {
        const std::string fact = factWords(plan.nextFacts[i]);
        // reasons runs alongside nextFacts by index; when it is shorter, the facts beyond its end
        // get the plain "Next" wording instead of reading past it.
        out.push_back(i < plan.reasons.size() ? reasonWords(fact, plan.reasons[i])
                                              : wording::fill(wording::tr("Next: {0}"), {fact}));
    }
    out.push_back(
        wording::fill(wording::tr("Secure: {0} of 45 facts"), {wording::number(plan.secureFacts)}));
    for (const auto& aid : plan.fadedAids) {
        const auto day = wording::dayNames(aid.second);
        out.push_back(
            wording::fill(wording::tr("{0} since {1} {2}"), {aid.first, day.first, day.second}));
    }
    return out;
}

std::vector<std::vector<std::string>> PlanBlock::wrapped(const CoachPlan& plan, float width) {
    const TextWrapper inside(
        width, [](const std::string& line) { return charts::textWidth(line, kText); });
    std::vector<std::vector<std::string>> out;
    for (const std::string& sentence : lines(plan)) {
        std::vector<std::string> parts = inside.lines(sentence);
        // A sentence the wrapper gives no lines for is kept as it stands, so there is one entry
        // for each sentence of lines() and none counts as zero high.
        if (parts.empty()) {
            parts.push_back(sentence);
        }
        out.push_back(std::move(parts));
    }
    return out;
}

// Stops at the first sentence that does not fit, even if a later one would, since heightOf() and
// draw() count from the start. With one-line sentences and a height of 100, 34 + 26 + 26 = 86 fits
// and a third makes 112, so the answer is 2.
std::size_t PlanBlock::fitting(const CoachPlan& plan, float width, float height) {
    const std::vector<std::vector<std::string>> sentences = wrapped(plan, width);
    float used = kHeadingHeight;
    std::size_t count = 0;
    for (const auto& sentence : sentences) {
        used += kLine * static_cast<float>(sentence.size());
        if (used > height) {
            break;
        }
        ++count;
    }
    return count;
}

// Sentences of one and two lines take 34 + 3 * 26 = 112. A count beyond the last sentence is cut
// to what there is.
float PlanBlock::heightOf(const CoachPlan& plan, float width, std::size_t count) {
    const std::vector<std::vector<std::string>> sentences = wrapped(plan, width);
    if (sentences.empty() || count == 0) {
        return 0;
    }
    float height = kHeadingHeight;
    for (std::size_t i = 0; i < sentences.size() && i < count; ++i) {
        height += kLine * static_cast<float>(sentences[i].size());
    }
    return height;
}

// Steps down just as heightOf() adds up, so the value returned is top plus that height, or top
// itself when nothing is drawn.
float PlanBlock::draw(RenderContext& context, const CoachPlan& plan, float left, float top,
                      float width, std::size_t count) {
    const std::vector<std::vector<std::string>> sentences = wrapped(plan, width);
    if (sentences.empty() || count == 0) {
        return top;
    }
    context.drawLabel(
        Label(wording::tr("The coach's plan"), palette::signBlue, left, top, kHeading));
    float y = top + kHeadingHeight;
    for (std::size_t i = 0; i < sentences.size() && i < count; ++i) {
        for (const std::string& line : sentences[i]) {
            context.drawLabel(Label(line, palette::ink, left, y, kText));
            y += kLine;
        }
    }
    return y;
}
