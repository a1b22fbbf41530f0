#pragma once

#include <filesystem>
#include <string>

/// The overview of every learner saved as a CSV file beside the user's documents, named by
/// the day ("pommavel-overview-2026-12-15.csv"), never over an earlier one ("-2", "-3" …).
class OverviewFile {
public:
    /// Writes `text` into the folder under the date's name; its path in `path`. False, with no
    /// file half-written or left behind, when that cannot be done.
    static bool save(const std::string& text, const std::filesystem::path& folder,
                     const std::string& date, std::string& path);
};
