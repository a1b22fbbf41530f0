#pragma once

#include <cstddef>

/// Hands the help page "Help/help.html" (beside the working directory) to the desktop's
/// default viewer. Never waits for the viewer; a failure is silently ignored.
void openHelpPage();

/// Collects the exit status of helper processes that have finished, so none is left behind as
/// a zombie. Never blocks; cheap enough to call every frame.
void reapChildren();

/// Number of helper processes started by openHelpPage that have not been collected yet.
std::size_t pendingChildren();
