#include "platform/HelpViewer.hpp"

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

void openHelpPage() {
    // The shell opens the page in the user's default viewer; its result is of no interest.
    ShellExecuteW(nullptr, L"open", L"Help\\help.html", nullptr, nullptr, SW_SHOWNORMAL);
}

void reapChildren() {}

std::size_t pendingChildren() {
    return 0;
}

#else

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace {

/// Viewer launchers started by openHelpPage and not yet collected. Only these pids are ever
/// waited for, so nobody else's child processes are disturbed.
std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

} // namespace

void openHelpPage() {
    reapChildren();

    // xdg-open resolves relative paths against its own idea of the directory; hand it the full
    // path of the page beside the working directory instead.
    std::error_code error;
    std::filesystem::path page = std::filesystem::absolute("Help/help.html", error);
    if (error) {
        return;
    }
    std::string pagePath = page.lexically_normal().string();
    std::string program = "xdg-open";

    // Arguments go straight to the program: no shell ever reads the path.
    char* argv[] = {program.data(), pagePath.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0) {
        children().push_back(pid);
    }
}

void reapChildren() {
    auto& pids = children();
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  pid_t result = waitpid(pid, &status, WNOHANG);
                                  // 0: still running; interrupted: try again next time. The
                                  // pid itself: collected now. Any other failure: it is gone
                                  // already, so forget it too.
                                  if (result == -1 && errno == EINTR) {
                                      return false;
                                  }
                                  return result != 0;
                              }),
               pids.end());
}

std::size_t pendingChildren() {
    return children().size();
}

#endif
