#pragma once

#include <optional>
#include <string>

/// This computer's login on the school's server, kept in the file `school-login` of the data
/// folder (two lines, `role=...` and `password=...`), readable by the user alone. Never written
/// to the settings file, never logged.
struct SchoolLogin {
    std::string role;
    std::string password;

    /// The login kept in `folder`; nullopt when there is none or the file does not hold both
    /// lines.
    static std::optional<SchoolLogin> load(const std::string& folder);
    /// Keeps the login in `folder` (made when missing): the file is created readable and
    /// writable by the user alone and put in place whole, in one rename. False when that fails.
    bool save(const std::string& folder) const;
};
