/*
 * Finds a name for the account: on Windows from the environment, elsewhere from the password
 * database, where the login name stands in when the full name is empty. Blanks are trimmed first,
 * so a name of spaces counts as empty.
 */
#include "platform/AccountName.hpp"

#ifdef _WIN32
#include <cstdlib>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string AccountName::fullNameOf(const std::string& comment) {
    // Without a comma, find returns npos and substr keeps the whole text.
    return trimmed(comment.substr(0, comment.find(',')));
}

std::string AccountName::current() {
#ifdef _WIN32
    const char* user = std::getenv("USERNAME");
    return user != nullptr ? trimmed(user) : std::string();
#else
    const passwd* account = getpwuid(getuid());
    if (account == nullptr) {
        return std::string();
    }
    const std::string full = account->pw_gecos != nullptr ? fullNameOf(account->pw_gecos) : "";
    if (!full.empty()) {
        return full;
    }
    return account->pw_name != nullptr ? trimmed(account->pw_name) : std::string();
#endif
}
