#pragma once

#include <chrono>
#include <cstddef>
#include <string>

/// Seconds after its start within which a viewer launcher that ends in failure counts as help
/// that could not open (later failures belong to a viewer the learner already saw).
constexpr double kQuickFailureSeconds = 5.0;

/// The help page for the language `code` ("de", "pt_BR"; "" or "en" for English), relative to
/// the working directory: "Help/help.<code>.html" when that file is there, for a code with a
/// region also "Help/help.<language>.html" (pt_BR: help.pt_BR.html, then help.pt.html), else
/// "Help/help.html".
std::string helpPageFor(const std::string& code);

/// The full path of the help page for the language `code` (see helpPageFor) beside the working
/// directory (as given, when it cannot be made absolute).
std::string helpPagePath(const std::string& code = "");

/// Hands the help page for the language `code` to the desktop's default viewer. Never waits
/// for the viewer; false when no viewer could be started at all.
bool openHelpPage(const std::string& code = "");

/// Collects the exit status of helper processes that have finished, so none is left behind as
/// a zombie. Never blocks; cheap enough to call every frame. Returns how many of those
/// collected now ended in failure (a status other than 0, or killed) within
/// `kQuickFailureSeconds` of their start, as measured at `now`.
std::size_t
reapChildren(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

/// Number of helper processes started by openHelpPage that have not been collected yet.
std::size_t pendingChildren();
