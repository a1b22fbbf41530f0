#pragma once

#include <filesystem>

/// Whether this process may write the file or folder and it is not marked read-only: the
/// superuser passes every access check, so one without any write permission bit counts as
/// read-only for everybody. False when it does not exist.
bool writableByUs(const std::filesystem::path& path);
