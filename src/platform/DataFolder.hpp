#pragma once

#include <string>

/// The per-user folder where the program keeps files of its own that belong to the user rather
/// than to one copy of the program (the school's login): `$XDG_DATA_HOME/pommavel`, else
/// `$HOME/.local/share/pommavel` (on Windows `%APPDATA%\pommavel`). Empty when no home folder is
/// known. The folder is not created by this call.
std::string dataFolder();
