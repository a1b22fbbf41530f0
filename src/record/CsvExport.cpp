#include "record/CsvExport.hpp"

#include "platform/FileReplacement.hpp"
#include "platform/WriteAccess.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// Writes every row of the query, after a line of its column names; false when the query
// failed.
bool writeTable(sqlite3* db, const char* sql, std::ostream& out) {
    Statement query(db, sql);
    if (!query.valid()) {
        return false;
    }
    const int columns = query.columnCount();
    for (int c = 0; c < columns; ++c) {
        out << (c > 0 ? "," : "") << CsvExport::field(query.columnName(c));
    }
    out << "\r\n";
    while (query.row()) {
        for (int c = 0; c < columns; ++c) {
            // NULL becomes an empty field.
            out << (c > 0 ? "," : "") << CsvExport::field(query.text(c));
        }
        out << "\r\n";
    }
    return query.code() == SQLITE_DONE;
}

} // namespace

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

bool CsvExport::write(sqlite3* db, const std::string& folder, std::string& questionsPath,
                      std::string& stepsPath) {
    const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
    if (db == nullptr || !writableByUs(where)) {
        return false;
    }
    const fs::path questions = where / "progress-questions.csv";
    const fs::path steps = where / "progress-steps.csv";
    FileReplacement questionsFile(questions);
    FileReplacement stepsFile(steps);
    if (!questionsFile.ready() || !stepsFile.ready()) {
        return false;
    }

    // One read transaction, so the two files show the same moment of the record.
    Statement::execute(db, "BEGIN");
    const bool written =
        writeTable(db, "SELECT * FROM questions ORDER BY id", questionsFile.stream()) &&
        writeTable(db, "SELECT * FROM steps ORDER BY id", stepsFile.stream());
    Statement::execute(db, "COMMIT");

    if (!written || !questionsFile.commit() || !stepsFile.commit()) {
        return false;
    }
    questionsPath = questions.string();
    stepsPath = steps.string();
    return true;
}
