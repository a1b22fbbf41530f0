#pragma once

#include <string>

struct sqlite3;

/// The record's two tables written out as CSV files (comma-separated, CRLF line ends, a header
/// line of the column names, NULL as an empty field) for a spreadsheet.
class CsvExport {
public:
    /// Writes progress-questions.csv and progress-steps.csv into the folder, both showing the
    /// same moment of the record and each replaced in one rename from a temporary file of its
    /// own; false, with neither file half-written, when that cannot be done.
    static bool write(sqlite3* db, const std::string& folder, std::string& questionsPath,
                      std::string& stepsPath);

    /// One CSV field: quoted, with doubled quotes, when it holds a comma, a quote, CR or LF.
    static std::string field(const std::string& value);
};
