/*
 * Enrols this computer with one call of a server function, then turns the status row into an
 * outcome with a message for people. Connection trouble is sorted out first, then the status, and
 * the remaining columns are read only after "joined". A login that comes back is saved before
 * success is reported.
 */
#include "school/JoinClass.hpp"

#include "school/PgConnection.hpp"
#include "school/SchoolLogin.hpp"
#include "school/SchoolService.hpp"
#include "text/Translation.hpp"

#include <optional>

namespace {

// The public role a computer without a login joins as; its password is public by design.
const char* const kJoinRole = "pommavel_join";
const char* const kJoinPassword = "pommavel-join";

JoinOutcome outcome(JoinOutcome::Result result, std::string message) {
    JoinOutcome made;
    made.result = result;
    made.message = std::move(message);
    return made;
}

} // namespace

JoinOutcome joinClass(const std::string& code, const std::string& word, const std::string& folder) {
    using Result = JoinOutcome::Result;
    // A kept login makes the server see the same computer again; without one the public role is
    // used.
    const std::optional<SchoolLogin> kept = SchoolLogin::load(folder);
    PgConnection connection(SchoolService::keywords(kept ? kept->role : kJoinRole,
                                                    kept ? kept->password : kJoinPassword),
                            SchoolService::kConnectTimeoutSeconds);
    if (!connection.connected()) {
        return outcome(Result::Unreachable, wording::tr("The class server cannot be reached."));
    }
    PgResult answer =
        connection.exec("SELECT status, role_name, password, class_name, pupil_name, pupil_id "
                        "FROM pommavel.join_class($1, $2)",
                        {code, word});
    // Anything but exactly one row is a failure; the connection's state then tells a lost server
    // from a refused call.
    if (!answer.ok() || answer.rows() != 1) {
        if (!connection.connected()) {
            return outcome(Result::Unreachable, wording::tr("The class server cannot be reached."));
        }
        return outcome(Result::Failed,
                       wording::tr("The class server could not enrol this computer."));
    }
    const std::string status = answer.value(0, 0);
    if (status == "wait") {
        return outcome(Result::Wait,
                       wording::tr("Too many wrong words: wait ten minutes, then try again."));
    }
    // Any status other than "wait" and "joined" lands here, and the message does not tell which of
    // the two entries was wrong.
    if (status != "joined") {
        return outcome(Result::Wrong,
                       wording::tr("The class code or the secret word is not right."));
    }
    // A new computer was given a login of its own: without it nothing can be sent.
    if (!answer.isNull(0, 2)) {
        // With a NULL password this is skipped, and the login already in `folder` stays as it is.
        const SchoolLogin login{answer.value(0, 1), answer.value(0, 2)};
        if (!login.save(folder)) {
            return outcome(Result::Failed,
                           wording::tr("This computer's school login could not be saved."));
        }
    }
    JoinOutcome joined;
    joined.result = Result::Joined;
    joined.className = answer.value(0, 3);
    joined.pupilName = answer.value(0, 4);
    // Throws if the id is not a number, so a joined row must carry one.
    joined.pupilId = std::stoll(answer.value(0, 5));
    joined.message =
        wording::fill(wording::tr("Joined class {0} as {1}"), {joined.className, joined.pupilName});
    return joined;
}
