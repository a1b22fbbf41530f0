/*
 * Builds a gettext catalogue in memory, writes it out and switches the program's wording to it for
 * the life of an object. The constructor finishes the file before it points the shared wording
 * state at the folder; the destructor sets that state back.
 */
#include "support/TestCatalogue.hpp"

#include "text/Translation.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Lowest byte first whatever the host's byte order: 28 becomes 1C 00 00 00.
void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

void writeCatalogue(const std::string& folder, const std::string& code,
                    std::vector<Message> messages) {
    // The header entry (empty key) names the character set and the plural rule.
    messages.emplace_back("", "Content-Type: text/plain; charset=UTF-8\n"
                              "Plural-Forms: nplurals=2; plural=(n != 1);\n");
    // Without a hash table gettext searches the keys in byte order.
    std::sort(messages.begin(), messages.end());
    const auto count = static_cast<std::uint32_t>(messages.size());
    // The header is seven 32-bit words, 28 bytes; a table entry is 8, a length and an offset. One
    // message plus the header entry gives count 2: tables at 28 and 44, strings from 60.
    const std::uint32_t keyTable = 28;
    const std::uint32_t valueTable = keyTable + 8 * count;
    std::uint32_t text = valueTable + 8 * count;
    std::string head;
    put32(head, 0x950412de);
    put32(head, 0);
    put32(head, count);
    put32(head, keyTable);
    put32(head, valueTable);
    put32(head, 0);
    put32(head, text);
    std::string keys;
    std::string values;
    std::string strings;
    for (const Message& m : messages) {
        put32(keys, static_cast<std::uint32_t>(m.first.size()));
        // Offsets count from the start of the file; lengths leave out the closing NUL, though it
        // is stored.
        put32(keys, text + static_cast<std::uint32_t>(strings.size()));
        strings += m.first;
        strings.push_back('\0');
    }
    for (const Message& m : messages) {
        put32(values, static_cast<std::uint32_t>(m.second.size()));
        put32(values, text + static_cast<std::uint32_t>(strings.size()));
        strings += m.second;
        strings.push_back('\0');
    }
    const fs::path dir = fs::path(folder) / code / "LC_MESSAGES";
    fs::create_directories(dir);
    std::ofstream file(dir / "pommavel.mo", std::ios::binary | std::ios::trunc);
    file << head << keys << values << strings;
}

TestLanguage::TestLanguage(const std::string& folder, const std::string& code,
                           std::vector<Message> messages) {
    writeCatalogue(folder, code, std::move(messages));
    wording::setCatalogueFolder(folder);
    wording::useLanguage(code);
}

// Goes back to fixed values, not to the state found at construction, so overlapping objects do not
// nest. The written file stays on disk.
TestLanguage::~TestLanguage() {
    wording::useLanguage("en");
    wording::setCatalogueFolder("resources/locale");
}

} // namespace testsupport
