/*
 * Copies one learner's questions and steps from the database into CSV text, adds a plain-words
 * file for a parent, and puts all three under matching names. The shorter write() overloads lead
 * to the last one, which works in two stages. First everything is written to temporary files
 * inside one read transaction, so nothing shows in the folder while rows are still being read.
 * Then the three files are given their final names together, moving on to the next suffix when a
 * name is taken. The caller's path arguments are set only on success.
 */
#include "record/CsvExport.hpp"

#include "platform/FileReplacement.hpp"
#include "platform/WriteAccess.hpp"
#include "record/ParentExport.hpp"
#include "record/RecordTransaction.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How many suffixes are tried before an export gives up.
constexpr int kMostSuffixes = 1000;

// A field of the seconds column: a number to the millisecond; anything else as it stands.
std::string secondsField(const std::string& value) {
    // The parse must use up the whole value, so "12.3456" becomes "12.346" while "12s" comes back
    // unchanged. The empty test is needed because strtod stops at the start of an empty string,
    // which is also its end, and a NULL would turn into "0.000".
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    if (value.empty() || end != value.c_str() + value.size()) {
        return value;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// How many rows are written between two reports of progress.
constexpr long long kRowsPerReport = 4096;

// Writes every row of the query, after a line of its column names, counting them in
// `written`; false when the query failed or `progress` asked to stop.
bool writeTable(sqlite3* db, const char* sql, long long learner, std::ostream& out,
                long long& written, long long total, const CsvExport::Progress& progress) {
    Statement query(db, sql);
    if (!query.valid()) {
        return false;
    }
    query.bind(":learner", learner);
    const int columns = query.columnCount();
    for (int c = 0; c < columns; ++c) {
        out << (c > 0 ? "," : "") << CsvExport::field(query.columnName(c));
    }
    out << "\r\n";
    // The column names are compared once, before the rows, and the answers are looked up by
    // position for every field.
    std::vector<bool> isSeconds;
    for (int c = 0; c < columns; ++c) {
        isSeconds.push_back(query.columnName(c) == "seconds");
    }
    while (query.row()) {
        for (int c = 0; c < columns; ++c) {
            // NULL becomes an empty field.
            const std::string value = query.text(c);
            out << (c > 0 ? "," : "")
                << CsvExport::field(isSeconds[static_cast<std::size_t>(c)] ? secondsField(value)
                                                                           : value);
        }
        out << "\r\n";
        // The count runs on from the first table into the second, so reports come at 4096, 8192
        // and so on across both, not afresh for each table.
        if (++written % kRowsPerReport == 0 && progress && !progress(written, total)) {
            return false;
        }
    }
    // The loop also ends when a read fails or is interrupted; only SQLITE_DONE tells a complete
    // table from one cut short.
    return query.code() == SQLITE_DONE;
}

} // namespace

// Everything after the stem is carried over, so pommavel-questions-DATE-2.csv leads to the
// parent's file ending in DATE-2.csv. Only the name is looked at, not whether either file exists.
std::string CsvExport::parentsFileBeside(const std::string& questionsPath) {
    const fs::path questions(questionsPath);
    const std::string name = questions.filename().string();
    const std::string stem = "pommavel-questions-";
    if (name.compare(0, stem.size(), stem) != 0) {
        return std::string();
    }
    return (questions.parent_path() / (ParentExport::kStem + name.substr(stem.size()))).string();
}

// A value such as a"b becomes "a""b" with its outer quotes; one without special characters is
// returned untouched.
std::string CsvExport::field(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        return value;
    }
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

// Learner 1 stands in when none is named, and the empty Progress tests false, which turns off both
// the row count and the reports.
bool CsvExport::write(sqlite3* db, const std::string& folder, const std::string& date,
                      std::string& questionsPath, std::string& stepsPath) {
    return write(db, 1, folder, date, questionsPath, stepsPath, Progress());
}

bool CsvExport::write(sqlite3* db, long long learner, const std::string& folder,
                      const std::string& date, std::string& questionsPath, std::string& stepsPath) {
    return write(db, learner, folder, date, questionsPath, stepsPath, Progress());
}

bool CsvExport::write(sqlite3* db, const std::string& folder, const std::string& date,
                      std::string& questionsPath, std::string& stepsPath,
                      const Progress& progress) {
    return write(db, 1, folder, date, questionsPath, stepsPath, progress);
}

bool CsvExport::write(sqlite3* db, long long learner, const std::string& folder,
                      const std::string& date, std::string& questionsPath, std::string& stepsPath,
                      const Progress& progress) {
    const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
    if (db == nullptr || !writableByUs(where)) {
        return false;
    }
    const std::string questionsStem = "pommavel-questions-" + date;
    const std::string stepsStem = "pommavel-steps-" + date;
    FileReplacement questionsFile(where / (questionsStem + ".csv"));
    FileReplacement stepsFile(where / (stepsStem + ".csv"));
    const std::string parentsStem = ParentExport::kStem + date;
    FileReplacement parentsFile(where / (parentsStem + ".csv"));
    // All three temporary files must be ready before the record is read, so an unusable folder is
    // found out before the long work begins.
    if (!questionsFile.ready() || !stepsFile.ready() || !parentsFile.ready()) {
        return false;
    }

    // One read transaction, so the two files show the same moment of the record.
    RecordTransaction reading(db, RecordTransaction::Kind::Read);
    // The total is counted only when someone listens, and inside the read transaction, so it
    // belongs to the same moment as the rows. If the count fails the total stays 0, and the export
    // still goes on.
    long long total = 0;
    if (progress) {
        Statement count(db, "SELECT (SELECT COUNT(*) FROM questions WHERE learner_id = :learner)"
                            " + (SELECT COUNT(*) FROM steps WHERE question_id IN"
                            " (SELECT id FROM questions WHERE learner_id = :learner))");
        if (count.bind(":learner", learner).row()) {
            total = count.integer64(0);
        }
    }
    // One counter serves both tables, matching the total of both. The chain below stops at the
    // first part that fails. The LEFT JOIN keeps rows whose learner has no entry in learners, with
    // an empty name.
    long long rows = 0;
    // The learner's id and name close each line, after the table's own columns, so a reader
    // of the earlier files finds every column where it was.
    const bool written = writeTable(db,
                                    "SELECT q.*, l.name AS learner_name FROM questions q"
                                    " LEFT JOIN learners l ON l.id = q.learner_id"
                                    " WHERE q.learner_id = :learner ORDER BY q.id",
                                    learner, questionsFile.stream(), rows, total, progress) &&
                         writeTable(db,
                                    "SELECT s.*, q.learner_id, l.name AS learner_name FROM steps s"
                                    " JOIN questions q ON q.id = s.question_id"
                                    " LEFT JOIN learners l ON l.id = q.learner_id"
                                    " WHERE q.learner_id = :learner ORDER BY s.id",
                                    learner, stepsFile.stream(), rows, total, progress) &&
                         ParentExport::write(db, learner, date, parentsFile.stream());
    // Nothing was changed, so rolling back loses nothing; it ends the read before the files are
    // placed.
    reading.rollback();
    if (!written) {
        return false;
    }
    // Reports come only at multiples of 4096, so 5000 rows would otherwise stop at 4096. The
    // answer is ignored here: from this point the export can no longer be stopped.
    if (progress) {
        progress(rows, total);
    }

    using Placing = FileReplacement::Placing;
    // The first turn uses the plain names, the second "-2", and the last "-1000".
    for (int n = 1; n <= kMostSuffixes; ++n) {
        const std::string suffix = n == 1 ? std::string() : "-" + std::to_string(n);
        const fs::path questions = where / (questionsStem + suffix + ".csv");
        const fs::path steps = where / (stepsStem + suffix + ".csv");
        const fs::path parents = where / (parentsStem + suffix + ".csv");
        // With an error code, exists() answers false instead of throwing, and the placing itself
        // then decides.
        std::error_code error;
        if (fs::exists(questions, error) || fs::exists(steps, error) ||
            fs::exists(parents, error)) {
            continue;
        }
        // The look at the folder above is only a shortcut; a name taken since then is noticed
        // here.
        const Placing first = questionsFile.placeAsNew(questions);
        if (first == Placing::NameTaken) {
            continue;
        }
        if (first == Placing::Failed) {
            return false;
        }
        // Another writer may take the other names in the meantime: the three then move on.
        const Placing second = stepsFile.placeAsNew(steps);
        // When the steps file was not placed, NameTaken merely marks the third as not tried, so it
        // cannot pass for a failure of its own.
        const Placing third =
            second == Placing::Placed ? parentsFile.placeAsNew(parents) : Placing::NameTaken;
        if (second != Placing::Placed || third != Placing::Placed) {
            // Takes back what this turn placed. The parent's file comes last, so it never needs
            // removing here.
            fs::remove(questions, error);
            if (second == Placing::Placed) {
                fs::remove(steps, error);
            }
            // A real failure ends the export, while a taken name only leads to the next suffix.
            if (second == Placing::Failed || third == Placing::Failed) {
                return false;
            }
            continue;
        }
        questionsPath = questions.string();
        stepsPath = steps.string();
        return true;
    }
    return false;
}
