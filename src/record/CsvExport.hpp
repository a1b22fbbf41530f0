#pragma once

#include <functional>
#include <string>

struct sqlite3;

/// One learner's rows of the record's two tables written out as CSV files (comma-separated, CRLF
/// line ends, a header line of the column names, NULL as an empty field, seconds to the
/// millisecond) for a spreadsheet; both files end with the columns learner_id and
/// learner_name. Beside them, a third file tells the same questions in plain words for a
/// parent (see ParentExport).
class CsvExport {
public:
    /// Writes pommavel-questions-DATE.csv and pommavel-steps-DATE.csv (`date` as
    /// "YYYY-MM-DD") into the folder, with pommavel-for-parents-DATE.csv beside them, all
    /// showing the same moment of the record. An earlier
    /// export is never overwritten: when any name is taken all get the next free suffix
    /// ("-2", "-3" …). Each file is written to a temporary file of its own and appears whole
    /// under its name; false, with no file half-written or left behind, when that cannot be
    /// done.
    static bool write(sqlite3* db, const std::string& folder, const std::string& date,
                      std::string& questionsPath, std::string& stepsPath);
    /// As above, for the learner's rows alone.
    static bool write(sqlite3* db, long long learner, const std::string& folder,
                      const std::string& date, std::string& questionsPath, std::string& stepsPath);

    /// Told now and then how many rows of the two tables are written out of how many; the
    /// export stops (false, nothing left behind) when it answers false.
    using Progress = std::function<bool(long long written, long long total)>;
    /// As above, telling `progress` how far it has come.
    static bool write(sqlite3* db, const std::string& folder, const std::string& date,
                      std::string& questionsPath, std::string& stepsPath, const Progress& progress);
    /// The learner's rows, telling `progress` how far it has come.
    static bool write(sqlite3* db, long long learner, const std::string& folder,
                      const std::string& date, std::string& questionsPath, std::string& stepsPath,
                      const Progress& progress);

    /// The parent's file written beside the questions file at `questionsPath` (same date and
    /// suffix); "" when that is not the name of an export's questions file.
    static std::string parentsFileBeside(const std::string& questionsPath);

    /// One CSV field: quoted, with doubled quotes, when it holds a comma, a quote, CR or LF.
    static std::string field(const std::string& value);
};
