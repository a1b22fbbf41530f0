// pommavel-school: the school administrator's tool for the class server. It connects the way
// libpq does from the environment (PGHOST, PGSERVICE, ~/.pgpass, ...), never with a password
// given on the command line.
#include "school/PgConnection.hpp"
#include "school/SchoolAdmin.hpp"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The exit code when the server cannot be reached or the command's answer is not ok; wrong
// arguments exit with 2 instead, so a script can tell the two apart.
constexpr int failed = 1;
constexpr int badArguments = 2;

const char* usage =
    "Usage: pommavel-school [--service NAME] COMMAND\n"
    "Commands:\n"
    "  init                    make the school's schema and roles (again: changes nothing)\n"
    "  add-class NAME          make a class; prints its class code\n"
    "  add-pupil CODE NAME     add a pupil to a class; prints the pupil's secret word\n"
    "  add-teacher CODE NAME   give a teacher the class; prints LOGIN PASSWORD once\n"
    "  report CODE             the class's progress as CSV\n"
    "The server is reached as libpq does: PGSERVICE (or --service), PGHOST, PGPORT,\n"
    "PGDATABASE, PGUSER and ~/.pgpass. A password is never taken on the command line.\n";

// Returns the exit code as well as printing the reason, so main() can report and leave in one
// statement.
int wrongArguments(const std::string& why) {
    std::cerr << "pommavel-school: " << why << " (see pommavel-school --help)\n";
    return badArguments;
}

// Matches the word anywhere in the argument and in any case, so "--PassWord=x" is caught, and so
// is a class or pupil name containing it.
bool holdsPassword(const std::string& argument) {
    std::string lower(argument);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("password") != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // This runs before anything else is interpreted, so such an argument ends the program even
    // next to --help, and before a connection is tried.
    for (const auto& argument : arguments) {
        if (holdsPassword(argument)) {
            return wrongArguments("a password is never given on the command line; put it in "
                                  "~/.pgpass");
        }
    }
    if (arguments.empty()) {
        return wrongArguments("no command given");
    }
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        std::cout << usage;
        return 0;
    }
    PgConnection::Keywords keywords;
    // The option is recognised only in front of the command. Erasing it with its value puts the
    // command at arguments[0], where the code below expects it.
    if (arguments[0] == "--service") {
        if (arguments.size() < 2) {
            return wrongArguments("--service needs the service's name");
        }
        keywords.emplace_back("service", arguments[1]);
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    // Checked again because "--service NAME" alone passes the first check and leaves nothing after
    // the erase.
    if (arguments.empty()) {
        return wrongArguments("no command given");
    }
    const std::string command = arguments[0];
    // The count includes the command itself: "add-pupil CODE NAME" is 3, which the message below
    // reports as 2 arguments. Zero marks an unknown command. A new command needs an entry here and
    // a branch in the chain below, or it would fall through to report.
    const std::size_t wanted = command == "init"                                    ? 1
                               : command == "add-class" || command == "report"      ? 2
                               : command == "add-pupil" || command == "add-teacher" ? 3
                                                                                    : 0;
    if (wanted == 0) {
        return wrongArguments("unknown command " + command);
    }
    if (arguments.size() != wanted) {
        return wrongArguments(command + " takes " + std::to_string(wanted - 1) +
                              (wanted == 2 ? " argument" : " arguments"));
    }

    // Opened only once the arguments have passed, so a typing mistake never waits for the network.
    // Without --service the keywords are empty and libpq's environment decides.
    PgConnection connection(keywords);
    if (!connection.connected()) {
        std::cerr << "pommavel-school: the server cannot be reached: " << connection.error()
                  << "\n";
        return failed;
    }
    SchoolAdmin admin(connection);
    AdminAnswer answer;
    if (command == "init") {
        answer = admin.init();
    } else if (command == "add-class") {
        answer = admin.addClass(arguments[1]);
    } else if (command == "add-pupil") {
        answer = admin.addPupil(arguments[1], arguments[2]);
    } else if (command == "add-teacher") {
        answer = admin.addTeacher(arguments[1], arguments[2]);
    } else {
        // Only "report" can get here, as unknown commands were turned away above.
        answer = admin.report(arguments[1]);
    }
    if (!answer.ok) {
        // Errors go to stderr, so a report redirected into a file holds no error text.
        std::cerr << "pommavel-school: " << answer.text << "\n";
        return failed;
    }
    std::cout << answer.text;
    // Adds a line end only where the answer lacks one, so a CSV that already ends its last line
    // gets no blank line after it.
    if (answer.text.empty() || answer.text.back() != '\n') {
        std::cout << "\n";
    }
    return 0;
}
