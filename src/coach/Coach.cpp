/*
 * Turns the record's evidence into level and aid changes, the next question and the plan shown to
 * the learner. Each entry point reads the evidence afresh and works out the day from the clock,
 * and the static helpers then judge facts, mistakes and reasons from those values alone. Review
 * and question choice do nothing until the coach is on and enough steps are recorded, while the
 * plan is filled in whenever the record is available. Two things are remembered only as long as
 * the object lives: the questions handed out and the mark set when Auto set-up was taken away.
 */
#include "coach/Coach.hpp"

#include "coach/CoachReview.hpp"
#include "text/Translation.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The questions whose mistakes show what the learner's steps lean to.
constexpr int kLeaningQuestions = 10;

// "YYYY-MM-DD" of a day counted from 1 January 1970.
std::string dateOfDay(int days) {
    // Moves the count's start to 1 March of year 0, so that a leap day falls at the end of its
    // counted year. Day 0 becomes 719468, which lies in era 4, year 369, day 306, and comes out as
    // 1970-01-01.
    days += 719468;
    // Integer division rounds towards zero; the subtraction makes negative days round down to the
    // earlier era.
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = days - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shifted = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    // Months count from March: 0 is March, 10 is January. January and February therefore belong to
    // the next calendar year, which the line below adds.
    const int month = shifted + (shifted < 10 ? 3 : -9);
    const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

} // namespace

constexpr int Coach::kStepsNeeded;

Coach::Coach(const ProgressRecord& evidenceRecord, Settings& learnerSettings, Now now)
    : record(evidenceRecord), settings(learnerSettings), clock(std::move(now)) {}

bool Coach::active() const {
    return settings.coach == 1 && record.available() &&
           record.coachEvidence(kStepsNeeded).steps >= kStepsNeeded;
}

// Fills just the cells with low <= high, as a fact and its swap share one. The others are left
// untouched, so callers must index with the smaller number first.
void Coach::standings(const CoachEvidence& evidence, int today, FactStanding (&out)[10][10]) {
    for (int low = 0; low < 10; ++low) {
        for (int high = low; high < 10; ++high) {
            out[low][high] = FactSchedule::standing(evidence.facts[low][high], today);
        }
    }
}

int Coach::secureFacts(const CoachEvidence& evidence, int today) {
    FactStanding standing[10][10];
    standings(evidence, today, standing);
    int secure = 0;
    for (int low = 1; low < 10; ++low) {
        for (int high = low; high < 10; ++high) {
            secure += standing[low][high].secure ? 1 : 0;
        }
    }
    return secure;
}

StepLeanings Coach::leanings(const std::vector<QuestionEvidence>& questions) {
    int carrying = 0;
    int shiftZeros = 0;
    int sums = 0;
    int looked = 0;
    // Reads from the back, where the newest questions are. Questions without mistakes also use up
    // the ten, so old slips drop out as the learner goes on. Two mistakes of a kind make a
    // leaning, even within one question.
    for (auto q = questions.rbegin(); q != questions.rend() && looked < kLeaningQuestions;
         ++q, ++looked) {
        for (const std::string& mistake : q->mistakes) {
            carrying += mistake.compare(0, 6, "carry_") == 0 ? 1 : 0;
            shiftZeros += mistake == "shift_zero" ? 1 : 0;
            sums += mistake == "adding_slip" || mistake == "multiplied_in_sum" ? 1 : 0;
        }
    }
    StepLeanings out;
    out.carrying = carrying >= 2;
    out.shiftZeros = shiftZeros >= 2;
    out.sumCarries = sums >= 2;
    return out;
}

void Coach::startNewLearner(Settings& learnerSettings) {
    // Carries a child can read, whether the coach chooses or not.
    learnerSettings.largecarries = 1;
    // Two-digit results typed as they are read (15 as 1, then 5) from the first step; the
    // hint fades like the other aids.
    if (learnerSettings.coach == 1) {
        learnerSettings.inputhint = 1;
    }
}

std::vector<std::string> Coach::review() {
    std::vector<std::string> lines;
    if (settings.coach != 1 || !record.available()) {
        return lines;
    }
    const CoachEvidence evidence = record.coachEvidence(kStepsNeeded);
    if (evidence.steps < kStepsNeeded) {
        return lines;
    }
    // The probation after Auto set-up faded, which the questions do not show, counts from the
    // newest question then.
    if (setupFaded.set) {
        int after = 0;
        bool found = false;
        // Walks back from the newest question to the marked one, counting the finished questions
        // after it; the marked one itself is not counted.
        for (auto q = evidence.questions.rbegin(); q != evidence.questions.rend() && !found; ++q) {
            found = q->day == setupFaded.day && q->first == setupFaded.first &&
                    q->second == setupFaded.second;
            after += !found && q->finished ? 1 : 0;
        }
        // Until enough questions are finished, no change at all is made, not even to the level.
        if (found && after < CoachReview::kProbation) {
            return lines;
        }
        // Reached when the probation is over or the marked question is no longer in the evidence;
        // either way normal review resumes.
        setupFaded.set = false;
    }
    const int today = FactSchedule::localDay(clock());
    const std::vector<CoachChange> changes =
        CoachReview::review(evidence.questions, secureFacts(evidence, today), settings);
    for (const CoachChange& change : changes) {
        lines.push_back(CoachReview::message(change));
        if (change.kind == CoachChange::AidOff && change.aid == AID_AUTOSETUP &&
            !evidence.questions.empty()) {
            // Marks where the next probation starts counting. Without it, the following review
            // could judge the learner on questions worked with the aid still on.
            const QuestionEvidence& newest = evidence.questions.back();
            setupFaded = {true, newest.day, newest.first, newest.second};
        }
    }
    if (!changes.empty()) {
        settings.save();
    }
    return lines;
}

// When it returns false, `first` and `second` are left as they were, so the caller can use another
// source.
bool Coach::nextQuestion(int level, int& first, int& second) {
    if (settings.coach != 1 || !record.available()) {
        return false;
    }
    const CoachEvidence evidence = record.coachEvidence(kStepsNeeded);
    if (evidence.steps < kStepsNeeded) {
        return false;
    }
    const int today = FactSchedule::localDay(clock());
    FactStanding standing[10][10];
    standings(evidence, today, standing);

    // Questions met today, in the record or handed out this run, are not given again.
    std::set<NumberPair> usedToday;
    // Pairs are stored smaller number first, so 7 x 23 and 23 x 7 count as the same question.
    for (const QuestionEvidence& q : evidence.questions) {
        if (q.day == today) {
            usedToday.emplace(std::min(q.first, q.second), std::max(q.first, q.second));
        }
    }
    // Covers questions given out but not yet in the record. Entries carry their day, so
    // yesterday's do not block today's choice.
    for (const auto& given : handedOut) {
        if (given.first == today) {
            usedToday.insert(given.second);
        }
    }
    const std::pair<int, int> chosen =
        QuestionChooser::choose(level, standing, leanings(evidence.questions), usedToday);
    first = chosen.first;
    second = chosen.second;
    handedOut.emplace(today, NumberPair(std::min(first, second), std::max(first, second)));
    return true;
}

std::vector<std::pair<int, int>> Coach::planFacts(const FactStanding (&standing)[10][10]) {
    // Facts with 0 or 1 are no practice; spaced facts come back soon too; the weakest lead.
    std::vector<std::pair<int, int>> due;
    for (int low = 2; low < 10; ++low) {
        for (int high = low; high < 10; ++high) {
            if (standing[low][high].due || standing[low][high].spaced) {
                due.emplace_back(low, high);
            }
        }
    }
    // Facts of equal weakness keep their table order, 2 x 2 before 2 x 3, so the plan does not
    // shuffle between calls.
    std::stable_sort(due.begin(), due.end(), [&](const auto& x, const auto& y) {
        return standing[x.first][x.second].weakness > standing[y.first][y.second].weakness;
    });
    // Cuts to five but does not pad: three due facts stay three.
    due.resize(std::min<std::size_t>(due.size(), 5));
    return due;
}

FactReason Coach::reasonFor(const FactEvidence& fact, const FactStanding& standing, int today) {
    FactReason reason;
    for (const FactDay& day : fact.days) {
        // With today as day 100, days 94 to 100 count. Later days, possible after the clock was
        // set back, are left out.
        if (day.day > today - kWeek && day.day <= today) {
            reason.wrongThisWeek += std::max(0, day.tries - day.rightTries);
        }
    }
    const bool slowDay = !fact.days.empty() &&
                         fact.days.back().slowestAgainstUsual > FactSchedule::kSlowAgainstUsual;
    // The first matching case wins, so the order matters. A fact wrong this week is reported as
    // that even if it is also slow, and the test for no tries comes before `lastRight`, so an
    // untried fact is not called wrong.
    if (reason.wrongThisWeek > 0) {
        reason.kind = FactReason::WrongThisWeek;
    } else if (fact.tries == 0) {
        reason.kind = FactReason::New;
    } else if (!fact.lastRight) {
        reason.kind = FactReason::WrongLastTime;
    } else if (fact.timeAgainstUsual > FactSchedule::kSlowAgainstUsual || slowDay) {
        reason.kind = FactReason::Slow;
    } else if (standing.reviewDue) {
        reason.kind = FactReason::CheckAgain;
    } else {
        reason.kind = FactReason::Learning;
    }
    return reason;
}

CoachPlan Coach::plan() const {
    CoachPlan out;
    if (!record.available()) {
        return out;
    }
    const CoachEvidence evidence = record.coachEvidence(kStepsNeeded);
    // Only this flag depends on the coach being on; the facts and counts below are worked out
    // either way.
    out.active = settings.coach == 1 && evidence.steps >= kStepsNeeded;
    const int today = FactSchedule::localDay(clock());
    FactStanding standing[10][10];
    standings(evidence, today, standing);

    out.secureFacts = secureFacts(evidence, today);
    out.nextFacts = planFacts(standing);
    for (const auto& fact : out.nextFacts) {
        out.reasons.push_back(reasonFor(evidence.facts[fact.first][fact.second],
                                        standing[fact.first][fact.second], today));
    }

    // The day each aid, off now, was first worked without since it was last on.
    struct Aid {
        // Each row ties an aid's setting to the field telling whether a question was worked with
        // it, so one loop serves all three. The words are only marked for translation here and
        // translated when added to the plan.
        const char* words;
        AidBit bit;
        int Settings::*field;
        int QuestionEvidence::*asWorked;
    };
    const Aid aids[] = {
        {N_("You find the digits to multiply yourself"), AID_HIGHLIGHT, &Settings::highlight,
         &QuestionEvidence::highlight},
        {N_("You choose the tens box or the ones box yourself"), AID_INPUTHINT,
         &Settings::inputhint, &QuestionEvidence::inputhint},
        {N_("You write the zeros yourself"), AID_AUTOZEROES, &Settings::autozeroes,
         &QuestionEvidence::autozeroes},
    };
    for (const Aid& aid : aids) {
        // An aid switched off by hand is the learner's doing, not the coach's.
        if (settings.*aid.field != 0 || (settings.aidsSetByHand & aid.bit) != 0) {
            continue;
        }
        int fadedOn = -1;
        bool wasOn = false;
        // Relies on the questions running from oldest to newest. On at day 5, off at 6, on at 7,
        // off at 9 and 10 gives 9, because switching on again clears the earlier date. An aid not
        // seen on in these questions gets no entry.
        for (const QuestionEvidence& q : evidence.questions) {
            if (q.*aid.asWorked != 0) {
                wasOn = true;
                fadedOn = -1;
            } else if (wasOn && fadedOn < 0) {
                fadedOn = q.day;
            }
        }
        if (fadedOn >= 0) {
            out.fadedAids.emplace_back(wording::tr(aid.words), dateOfDay(fadedOn));
        }
    }
    return out;
}
