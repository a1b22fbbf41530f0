#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// One message of a test catalogue: the key as gettext looks it up (a context joined to the
/// English text with "\004" for trc) and its translation, UTF-8.
using Message = std::pair<std::string, std::string>;

/// Writes a compiled catalogue (.mo) of `messages` for language `code` in the layout the
/// program reads, `<folder>/<code>/LC_MESSAGES/pommavel.mo`.
void writeCatalogue(const std::string& folder, const std::string& code,
                    std::vector<Message> messages);

/// Uses a language of a test catalogue while it lives: writes it into `folder`, points the
/// program at the folder and picks the language; English and the default folder afterwards.
class TestLanguage {
public:
    TestLanguage(const std::string& folder, const std::string& code, std::vector<Message> messages);
    ~TestLanguage();
    TestLanguage(const TestLanguage&) = delete;
    TestLanguage& operator=(const TestLanguage&) = delete;
};

} // namespace testsupport
