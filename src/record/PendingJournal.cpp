/*
 * Saves queued writes that have not reached the record as a text journal and brings them back at
 * the next start. save() writes a heading and then each write in queue order, putting a question's
 * row ahead of the first line that refers to it. load() reads the lines back in that order and
 * counts those it has to drop. restore() builds on load(): it sets a damaged journal aside, gives
 * the questions fresh numbers and puts their writes ahead of whatever is already queued. Each
 * write helper has a reader that must take the same fields in the same order.
 */
#include "record/PendingJournal.hpp"

#include "record/RecordTime.hpp"

#include "platform/FileReplacement.hpp"

#include <fstream>
#include <locale>
#include <set>
#include <sstream>

namespace {

// load() compares the first line with this exactly, so after a change here restore() would move
// existing journals aside as unreadable.
const char* const kHeading = "pommavel pending writes 1";

using Clock = std::chrono::system_clock;

// Anything finer than a millisecond is cut off, so a time read back can be slightly earlier than
// the one saved.
long long millisecondsOf(Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

Clock::time_point timeOf(long long milliseconds) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(milliseconds)));
}

// A raw line break in a mistake would split its record in two. Backslashes are doubled so that a
// backslash followed by the letter n in the text is not read back as a line break.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes escaped(). A lone backslash at the very end is kept, and one before any other character
// just yields that character.
std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

void writeQuestion(std::ostream& out, int number, const QuestionRow& row) {
    const WorkStarted& w = row.work;
    out << "Q " << number << ' ' << w.first << ' ' << w.second << ' ' << w.product << ' '
        << (w.origin.typed ? 1 : 0) << ' ' << w.origin.level << ' ' << w.direction << ' '
        << w.autozeroes << ' ' << w.highlight << ' ' << w.crosscarry << ' ' << w.inputhint << ' '
        << w.hints << ' ' << row.startedAt << ' ' << row.id << ' ' << row.learner << '\n';
}

// Any other kind writes nothing here: its "Q" line, already written by save(), stands for it.
void writeWrite(std::ostream& out, const QueuedWrite& write) {
    if (write.kind == QueuedWrite::Kind::Step) {
        const StepChecked& s = write.step;
        out << "S " << write.question << ' ' << millisecondsOf(write.at) << ' '
            << static_cast<int>(s.phase) << ' ' << s.gridRow << ' ' << s.gridColumn << ' '
            << s.upperDigit << ' ' << s.lowerDigit << ' ' << s.carryIn << ' ' << s.expected << ' '
            << s.unitsTyped << ' ' << s.carryTyped << ' ' << (s.correct ? 1 : 0) << ' '
            << write.seconds << ' ' << escaped(write.mistake) << '\n';
    } else if (write.kind == QueuedWrite::Kind::End) {
        out << "E " << write.question << ' ' << millisecondsOf(write.at) << ' ' << write.outcome
            << '\n';
    }
}

// The question's number, or 0 when the line cannot be read.
int readQuestion(std::istream& in, std::map<int, QuestionRow>& questions) {
    int number = 0;
    int typed = 0;
    QuestionRow row;
    WorkStarted& w = row.work;
    in >> number >> w.first >> w.second >> w.product >> typed >> w.origin.level >> w.direction >>
        w.autozeroes >> w.highlight >> w.crosscarry >> w.inputhint >> w.hints >> row.startedAt >>
        row.id;
    if (!in || number <= 0) {
        return 0;
    }
    // The learner's id came after the row id; a line without it is learner 1's.
    long long learner = 1;
    // Tested apart from the other fields, so that a missing id does not make the whole line
    // unreadable.
    if (in >> learner && learner > 0) {
        row.learner = learner;
    }
    w.origin.typed = typed != 0;
    // When a number is repeated, the later row replaces the earlier one.
    questions[number] = row;
    return number;
}

bool readStep(std::istream& in, QueuedWrite& write) {
    long long at = 0;
    int phase = 0;
    int correct = 0;
    StepChecked& s = write.step;
    in >> write.question >> at >> phase >> s.gridRow >> s.gridColumn >> s.upperDigit >>
        s.lowerDigit >> s.carryIn >> s.expected >> s.unitsTyped >> s.carryTyped >> correct >>
        write.seconds;
    // The range is checked before the cast below, so no number outside 0 to 2 becomes a StepPhase.
    if (!in || phase < 0 || phase > 2) {
        return false;
    }
    std::string mistake;
    std::getline(in, mistake);
    write.kind = QueuedWrite::Kind::Step;
    write.at = timeOf(at);
    s.phase = static_cast<StepPhase>(phase);
    s.correct = correct != 0;
    // The rest of the line still begins with the separating space; just that one is dropped, so
    // spaces belonging to the mistake survive.
    write.mistake = unescaped(mistake.empty() ? mistake : mistake.substr(1));
    return true;
}

bool readEnd(std::istream& in, QueuedWrite& write) {
    long long at = 0;
    in >> write.question >> at >> write.outcome;
    write.kind = QueuedWrite::Kind::End;
    write.at = timeOf(at);
    return static_cast<bool>(in) && (write.outcome == "finished" || write.outcome == "restarted" ||
                                     write.outcome == "abandoned");
}

} // namespace

std::string PendingJournal::pathFor(const std::string& recordPath) {
    return recordPath + ".journal-pending";
}

bool PendingJournal::save(const std::string& path, const std::deque<QueuedWrite>& writes,
                          const std::map<int, QuestionRow>& questions) {
    FileReplacement replacement{std::filesystem::path(path)};
    if (!replacement.ready()) {
        return false;
    }
    std::ostream& out = replacement.stream();
    // Under another global locale numbers could gain digit grouping or a decimal comma, which
    // load(), also reading in the classic locale, would not parse.
    out.imbue(std::locale::classic());
    // Seventeen significant digits bring a double back unchanged.
    out.precision(17);
    out << kHeading << '\n';
    std::set<int> described;
    for (const QueuedWrite& write : writes) {
        // A write whose question is not in the map is left out, as load() would reject a line
        // without its "Q" line.
        const auto question = questions.find(write.question);
        if (question == questions.end()) {
            continue;
        }
        // A question's start is its "Q" line, written before the first line that needs it.
        if (described.insert(write.question).second) {
            writeQuestion(out, write.question, question->second);
        }
        writeWrite(out, write);
    }
    return replacement.commit();
}

bool PendingJournal::load(const std::string& path, std::deque<QueuedWrite>& writes,
                          std::map<int, QuestionRow>& questions, int* unreadable) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line) || line != kHeading) {
        return false;
    }
    // Kept apart from the caller's map, so a step or end is accepted only if its "Q" line came
    // earlier in this same journal.
    std::map<int, QuestionRow> found;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        std::string kind;
        in >> kind;
        QueuedWrite write;
        bool read = false;
        if (kind == "Q") {
            // The question's start goes first, so a question whose row never reached the file
            // is written before its steps.
            QueuedWrite start;
            start.question = readQuestion(in, found);
            read = start.question > 0;
            if (read) {
                writes.push_back(start);
            }
        } else if ((kind == "S" && readStep(in, write)) || (kind == "E" && readEnd(in, write))) {
            read = found.count(write.question) != 0;
            if (read) {
                writes.push_back(write);
            }
        }
        // Blank lines and unknown kinds count as well, so even one stray line makes restore() set
        // the file aside.
        if (!read && unreadable != nullptr) {
            ++*unreadable;
        }
    }
    // insert() keeps a row the caller already has under the same number.
    questions.insert(found.begin(), found.end());
    return true;
}

PendingJournal::Restored PendingJournal::restore(const std::string& recordPath,
                                                 std::deque<QueuedWrite>& queue,
                                                 std::map<int, QuestionRow>& questions,
                                                 int& lastQuestion) {
    Restored out;
    const std::string journal = pathFor(recordPath);
    std::deque<QueuedWrite> loaded;
    std::map<int, QuestionRow> loadedQuestions;
    int unreadable = 0;
    std::error_code error;
    const bool read = load(journal, loaded, loadedQuestions, &unreadable);
    // Tells a missing journal, which is the ordinary case, from one that exists but could not be
    // read; both make load() return false.
    if (!std::filesystem::exists(journal, error)) {
        return out;
    }
    if (!read || unreadable > 0) {
        // What cannot be read back is never deleted: the journal is moved aside under a name of
        // its own, so it is not replayed twice, and the learner is told where it is.
        const std::string kept =
            recordPath + ".journal-unreadable-" + RecordTime::compactUtc(RecordTime::Clock::now());
        std::filesystem::rename(journal, kept, error);
        out.keptAs = error ? journal : kept;
        if (error) {
            // Left where it is, it is read again next time: its writes are not replayed twice.
            return out;
        }
    }
    // A partly readable journal goes on from here, and its good lines are still queued.
    if (!read) {
        return out;
    }
    // Each of the journal's questions goes under a new number of this run.
    std::map<int, int> renumbered;
    for (auto& [number, row] : loadedQuestions) {
        // With lastQuestion at 7, journal questions 1 and 4 become 8 and 9, clear of numbers
        // already given out in this run.
        renumbered[number] = ++lastQuestion;
        questions[lastQuestion] = row;
    }
    // Walked backwards because each push_front lands ahead of the last: journal a, b before a
    // queue holding c gives a, b, c, so a question's start stays before its steps.
    for (auto write = loaded.rbegin(); write != loaded.rend(); ++write) {
        write->question = renumbered[write->question];
        queue.push_front(*write);
    }
    // Starts are counted too: one question with two steps makes three.
    out.writes = loaded.size();
    // Only a journal with nothing to replay is removed; one whose writes were just queued stays on
    // disk, as they are so far only in memory.
    if (out.writes == 0 && out.keptAs.empty()) {
        std::filesystem::remove(journal, error);
    }
    return out;
}
