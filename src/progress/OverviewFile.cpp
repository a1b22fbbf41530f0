/*
 * Writes the text to a CSV file without replacing one already there: it goes into a
 * FileReplacement first, and only when its stream reports no error are names tried, the plain one,
 * then "-2", "-3" and on.
 */
#include "progress/OverviewFile.hpp"

#include "platform/FileReplacement.hpp"
#include "platform/WriteAccess.hpp"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// How many suffixes are tried before the save gives up.
constexpr int kMostSuffixes = 1000;

} // namespace

bool OverviewFile::save(const std::string& text, const fs::path& folder, const std::string& date,
                        std::string& path) {
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    if (!writableByUs(where)) {
        return false;
    }
    const std::string stem = "pommavel-overview-" + date;
    FileReplacement file(where / (stem + ".csv"));
    if (!file.ready()) {
        return false;
    }
    file.stream() << text;
    if (!file.stream()) {
        return false;
    }
    for (int n = 1; n <= kMostSuffixes; ++n) {
        const fs::path name =
            where / (stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".csv");
        std::error_code error;
        if (fs::exists(name, error)) {
            continue;
        }
        // The name may be taken between the check above and this call; a result that is neither
        // Failed nor Placed moves on to the next suffix.
        const FileReplacement::Placing placed = file.placeAsNew(name);
        if (placed == FileReplacement::Placing::Failed) {
            return false;
        }
        if (placed == FileReplacement::Placing::Placed) {
            path = name.string();
            return true;
        }
    }
    return false;
}
