/*
 * Writes one learner's record as a CSV sheet: a head with totals, an empty line, then one line per
 * question. The first query gathers the counted mistakes by question and overall; the second walks
 * the questions, looks up their mistakes and adds up the totals. The head shows those totals, so
 * the question lines are held in a string until both queries have run to their end, and a failed
 * query leaves the stream untouched.
 */
#include "record/ParentExport.hpp"

#include "record/CsvExport.hpp"
#include "record/Statement.hpp"
#include "text/Numbers.hpp"
#include "text/Translation.hpp"
#include "tutor/Mistake.hpp"
#include "tutor/Wording.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

const char* const ParentExport::kStem = "pommavel-for-parents-";

namespace {

// The mistakes of one question, by their plain words, in the order first made.
using Mistakes = std::vector<std::pair<std::string, int>>;

// Kinds are told apart by their words, so two mistake names with the same words are counted as
// one. The search is linear to keep the order in which they were first made.
void count(Mistakes& mistakes, const std::string& words) {
    auto same = std::find_if(mistakes.begin(), mistakes.end(),
                             [&](const auto& kind) { return kind.first == words; });
    if (same == mistakes.end()) {
        mistakes.emplace_back(words, 1);
    } else {
        ++same->second;
    }
}

// "Forgot to add the carry (2); Digits swapped", or "none".
std::string mistakeList(const Mistakes& mistakes) {
    if (mistakes.empty()) {
        return wording::tr("none");
    }
    std::string out;
    for (const auto& [words, times] : mistakes) {
        out += out.empty() ? "" : "; ";
        out += times > 1 ? wording::fill(wording::tr("{0} ({1})"), {words, wording::number(times)})
                         : words;
    }
    return out;
}

// Passes each field through CsvExport::field and ends the line with CR LF.
std::string line(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += (i > 0 ? "," : "") + CsvExport::field(fields[i]);
    }
    return out + "\r\n";
}

// One decimal, so 12.34 becomes "12.3".
std::string minutes(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

bool ParentExport::write(sqlite3* db, long long learner, const std::string& date,
                         std::ostream& out) {
    if (db == nullptr) {
        return false;
    }
    // Every counted mistake of the learner's questions, by question.
    Statement wrong(db, "SELECT s.question_id, s.mistake FROM steps s"
                        " JOIN questions q ON q.id = s.question_id"
                        " WHERE q.learner_id = :learner AND s.correct = 0 AND s.mistake IS NOT NULL"
                        " ORDER BY s.id");
    if (!wrong.valid()) {
        return false;
    }
    wrong.bind(":learner", learner);
    std::map<long long, Mistakes> byQuestion;
    Mistakes overall;
    while (wrong.row()) {
        const std::string name = wrong.text(1);
        // Skipped before byQuestion is touched, so a question has an entry there only if it has at
        // least one counted mistake.
        if (!countsAsMistake(mistakeFromName(name))) {
            continue;
        }
        const std::string words = wording::mistakeWords(name);
        count(byQuestion[wrong.integer64(0)], words);
        count(overall, words);
    }
    // The loop also ends when a step of the query fails; only SQLITE_DONE says that every row was
    // seen.
    if (wrong.code() != SQLITE_DONE) {
        return false;
    }

    // The questions, their times local; an unfinished one lasts until its last step.
    Statement questions(
        db, "SELECT q.id, strftime('%Y-%m-%d', q.started_at, 'localtime'),"
            " strftime('%H:%M', q.started_at, 'localtime'), q.first, q.second, q.product,"
            " q.outcome, 1440.0 * (julianday(CASE WHEN q.outcome = 'finished'"
            " AND q.finished_at IS NOT NULL THEN q.finished_at ELSE (SELECT MAX(s.at) FROM steps s"
            " WHERE s.question_id = q.id) END) - julianday(q.started_at)),"
            " (SELECT name FROM learners WHERE id = :learner)"
            " FROM questions q WHERE q.learner_id = :learner ORDER BY q.started_at, q.id");
    if (!questions.valid()) {
        return false;
    }
    questions.bind(":learner", learner);
    std::string lines;
    std::string name;
    int asked = 0;
    int finished = 0;
    int clean = 0;
    double allMinutes = 0;
    while (questions.row()) {
        name = questions.text(8);
        ++asked;
        const std::string outcome = questions.text(6);
        const bool done = outcome == "finished";
        const auto found = byQuestion.find(questions.integer64(0));
        // Declared here so that the reference below has something to refer to for a question with
        // no counted mistake.
        const Mistakes none;
        const Mistakes& mistakes = found == byQuestion.end() ? none : found->second;
        finished += done ? 1 : 0;
        // An unfinished question does not count as clean, even with no mistake so far.
        clean += done && mistakes.empty() ? 1 : 0;
        // An unfinished question without any step has no end time, so its duration is NULL: its
        // Minutes field stays empty and it adds nothing to the total.
        const bool timed = questions.text(7).size() > 0;
        // The query turns days into minutes, so 0.01 of a day is 14.4. An end before the start, as
        // after the clock was set back, counts as 0.
        const double took = timed ? std::max(0.0, questions.real(7)) : 0.0;
        allMinutes += took;
        const std::string product = questions.text(5);
        // The order of these eight fields must match the column titles written at the end of the
        // head. The right answer is given for unfinished questions too, and the last field is 1
        // for a finished question and 0 otherwise.
        lines +=
            line({questions.text(1), questions.text(2),
                  wording::fill(wording::tr("{0} x {1}"), {questions.text(3), questions.text(4)}),
                  done                     ? product
                  : outcome == "restarted" ? wording::tr("started again")
                                           : wording::tr("not finished"),
                  product, timed ? minutes(took) : std::string(), mistakeList(mistakes),
                  done ? wording::number(1) : wording::number(0)});
    }
    if (questions.code() != SQLITE_DONE) {
        return false;
    }
    // The name comes with the question rows, so a learner with no questions needs a query of their
    // own; if that finds nothing, the name stays empty and the sheet is still written.
    if (name.empty()) {
        Statement learnerName(db, "SELECT name FROM learners WHERE id = :learner");
        if (learnerName.bind(":learner", learner).row()) {
            name = learnerName.text(0);
        }
    }

    // Most frequent first; being stable, it leaves equal counts in the order first made, so counts
    // of 1, 3, 1 become 3 and then the two ones as they stood. The lists of the single questions
    // are not sorted.
    std::stable_sort(overall.begin(), overall.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The names are UTF-8 already; everything else is the program's Latin-1 words.
    std::string head =
        CsvExport::field(wording::tr("Learner")) + "," + CsvExport::field(name) + "\r\n";
    head += line({wording::tr("Exported on"), date});
    head += line({wording::tr("Times are"), wording::tr("local time")});
    head += line({wording::tr("Questions"), wording::number(asked)});
    head += line({wording::tr("Finished"), wording::number(finished)});
    head += line({wording::tr("Finished with no mistake"), wording::number(clean)});
    head += line({wording::tr("Minutes in all"), minutes(allMinutes)});
    head += line({wording::tr("Mistakes made most"), mistakeList(overall)});
    head += "\r\n";
    head += line({wording::tr("Date"), wording::tr("Time"), wording::tr("Question"),
                  wording::tr("Answer given"), wording::tr("Right answer"), wording::tr("Minutes"),
                  wording::tr("Mistakes"), wording::tr("Stars")});
    out << head << lines;
    // False when the stream is in a failed state, whether from this write or from before the call.
    return static_cast<bool>(out);
}
