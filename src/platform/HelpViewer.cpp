#include "platform/HelpViewer.hpp"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

std::string helpPageFor(const std::string& code) {
    // The page of the whole code first, then of its language without the region.
    std::vector<std::string> codes;
    if (!code.empty() && code != "en") {
        codes.push_back(code);
        const std::size_t region = code.find('_');
        if (region != std::string::npos && region > 0) {
            codes.push_back(code.substr(0, region));
        }
    }
    for (const std::string& one : codes) {
        const std::string page = "Help/help." + one + ".html";
        std::error_code error;
        if (std::filesystem::is_regular_file(page, error)) {
            return page;
        }
    }
    return "Help/help.html";
}

std::string helpPagePath(const std::string& code) {
    const std::string relative = helpPageFor(code);
    std::error_code error;
    const std::filesystem::path page = std::filesystem::absolute(relative, error);
    return error ? relative : page.lexically_normal().string();
}

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <system_error>

bool openHelpPage(const std::string& code) {
    // The shell opens the page in the user's default viewer; a result above 32 is success.
    const std::wstring page = std::filesystem::path(helpPageFor(code)).make_preferred().wstring();
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

std::size_t reapChildren(std::chrono::steady_clock::time_point) {
    return 0;
}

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

/// A viewer launcher started by openHelpPage and when it started.
struct Child {
    pid_t pid;
    std::chrono::steady_clock::time_point started;
};

/// Viewer launchers started by openHelpPage and not yet collected. Only these pids are ever
/// waited for, so nobody else's child processes are disturbed.
std::vector<Child>& children() {
    static std::vector<Child> started;
    return started;
}

} // namespace

bool openHelpPage(const std::string& code) {
    reapChildren();

    // xdg-open resolves relative paths against its own idea of the directory; hand it the full
    // path of the page beside the working directory instead.
    std::string pagePath = helpPagePath(code);
    std::string program = "xdg-open";

    // Arguments go straight to the program: no shell ever reads the path.
    char* argv[] = {program.data(), pagePath.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    children().push_back({pid, std::chrono::steady_clock::now()});
    return true;
}

std::size_t reapChildren(std::chrono::steady_clock::time_point now) {
    std::size_t quickFailures = 0;
    auto& started = children();
    started.erase(std::remove_if(started.begin(), started.end(),
                                 [&](const Child& child) {
                                     int status = 0;
                                     const pid_t result = waitpid(child.pid, &status, WNOHANG);
                                     // 0: still running; interrupted: try again next time. The pid
                                     // itself: collected now. Any other failure: it is gone
                                     // already, so forget it too.
                                     if (result == 0 || (result == -1 && errno == EINTR)) {
                                         return false;
                                     }
                                     const bool failed =
                                         result == child.pid &&
                                         !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                                     const std::chrono::duration<double> age = now - child.started;
                                     if (failed && age.count() <= kQuickFailureSeconds) {
                                         ++quickFailures;
                                     }
                                     return true;
                                 }),
                  started.end());
    return quickFailures;
}

std::size_t pendingChildren() {
    return children().size();
}

#endif
