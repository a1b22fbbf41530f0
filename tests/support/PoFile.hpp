#pragma once

#include <string>
#include <vector>

namespace testsupport {

/// One entry of a gettext .po or .pot file, its strings unescaped (UTF-8).
struct PoEntry {
    std::string context;
    std::string id;
    std::string plural;
    /// msgstr, or msgstr[0], msgstr[1], … of a plural entry; empty strings in a template.
    std::vector<std::string> translations;
    bool fuzzy = false;
};

/// The entries of the file at `path` without the header (the entry of the empty msgid); none
/// when the file cannot be read.
std::vector<PoEntry> readPo(const std::string& path);

/// The .po files of a folder (sorted), and the language code each is named after.
std::vector<std::string> poFiles(const std::string& folder);

} // namespace testsupport
