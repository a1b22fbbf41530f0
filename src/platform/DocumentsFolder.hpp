#pragma once

#include <filesystem>
#include <string>

/// The folder where the user keeps documents, for files written for a person to open (the
/// exported progress): on Windows the user's Documents folder; elsewhere the one
/// `xdg-user-dir DOCUMENTS` names, read from user-dirs.dirs in $XDG_CONFIG_HOME (~/.config
/// when that is unset), or $HOME when no such folder is named or it does not exist. Empty when
/// not even a home folder is known.
std::filesystem::path documentsFolder();

/// The documents folder a user-dirs.dirs file names (the line
/// XDG_DOCUMENTS_DIR="$HOME/Documents", or an absolute path in the quotes), with `home` put for
/// $HOME; empty when the text names none.
std::string documentsFolderIn(const std::string& userDirsText, const std::string& home);
