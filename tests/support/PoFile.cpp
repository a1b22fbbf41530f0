/*
 * Reads gettext catalogues line by line: a keyword line fills one field of the entry being built,
 * and a pointer remembers that field so that bare quoted lines can extend it. Blank lines play no
 * part; an entry is stored when a later line opens another or the file ends.
 */
#include "support/PoFile.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace testsupport {

namespace {

/// The text between the first and the last quote of a line, its escapes resolved.
std::string unquote(const std::string& line) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    std::string out;
    // No quote at all and a single quote (close equals open) both give an empty string.
    if (open == std::string::npos || close <= open) {
        return out;
    }
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\' || i + 1 >= close) {
            out += line[i];
            continue;
        }
        const char e = line[++i];
        // Any escape other than n and t stands for the character itself, so `\"` becomes a quote
        // and `\\` one backslash.
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    return out;
}

bool startsWith(const std::string& line, const char* word) {
    return line.rfind(word, 0) == 0;
}

} // namespace

std::vector<PoEntry> readPo(const std::string& path) {
    std::vector<PoEntry> entries;
    std::ifstream in(path);
    PoEntry entry;
    std::string* current = nullptr;
    bool started = false;
    const auto finish = [&] {
        // An entry with an empty id is still kept when it has a context.
        if (started && !(entry.id.empty() && entry.context.empty())) {
            entries.push_back(entry);
        }
        entry = PoEntry();
        current = nullptr;
        started = false;
    };
    std::string line;
    while (std::getline(in, line)) {
        if (startsWith(line, "#,") && line.find("fuzzy") != std::string::npos) {
            finish();
            entry.fuzzy = true;
        } else if (startsWith(line, "msgctxt")) {
            finish();
            started = true;
            entry.context = unquote(line);
            current = &entry.context;
        } else if (startsWith(line, "msgid_plural")) {
            // This prefix is tested before `msgid`, which matches the same line and would
            // overwrite the id.
            entry.plural = unquote(line);
            current = &entry.plural;
        } else if (startsWith(line, "msgid")) {
            // After a msgctxt line the entry has no translations yet, so the msgid joins it; after
            // a msgstr it begins a new entry.
            if (started && !entry.translations.empty()) {
                finish();
            }
            started = true;
            entry.id = unquote(line);
            current = &entry.id;
        } else if (startsWith(line, "msgstr")) {
            entry.translations.push_back(unquote(line));
            // Growing the vector may move its strings, so the pointer is taken afresh after each
            // push_back.
            current = &entry.translations.back();
        } else if (startsWith(line, "\"") && current != nullptr) {
            *current += unquote(line);
        }
    }
    finish();
    return entries;
}

std::vector<std::string> poFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ignored;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(folder, ignored)) {
        if (item.path().extension() == ".po") {
            files.push_back(item.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace testsupport
