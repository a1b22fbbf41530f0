#pragma once

#include <ostream>
#include <string>

struct sqlite3;

/// A learner's questions as a parent reads them, as CSV (comma-separated, CRLF line ends,
/// UTF-8): a few lines of summary (who, when exported, how many questions, the mistakes made
/// most), a blank line, then one line per question in plain words with the local date and
/// time, the question ("23 x 45"), the answer given and the right one, the minutes it took,
/// its mistakes by name ("none") and its star.
class ParentExport {
public:
    /// The file's name stem before the date: "pommavel-for-parents-".
    static const char* const kStem;

    /// Writes the learner's lines from `db`, exported on the local date `date`, into `out`;
    /// false when the file could not be read. Run inside the caller's read transaction to
    /// match other files.
    static bool write(sqlite3* db, long long learner, const std::string& date, std::ostream& out);
};
