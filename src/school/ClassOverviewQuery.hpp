#pragma once

#include "record/Learners.hpp"
#include "school/PgConnection.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

/// A class the teacher logged in teaches, as the school's server names it.
struct SchoolClass {
    long long id = 0;
    std::string name;
};

/// The overview of every learner read from the school's server for one class: the same lines
/// the overview of this computer's record shows (see LearnerOverviewQuery), one per pupil,
/// counted the same way from every computer's questions, but with the server's own time of
/// arrival (`received_at`) for days and the day practised last, never a computer's clock. The
/// teacher's login comes from the service `pommavel-teacher` (its password from ~/.pgpass):
/// nothing of it is kept by the program. The server shows a teacher only their own classes.
class ClassOverviewQuery {
public:
    using Clock = std::chrono::system_clock;

    /// The service a teacher's login is read from.
    static constexpr const char* kService = "pommavel-teacher";

    /// Connects with `keywords` (the teacher's service when none are given), waiting at most
    /// `timeoutSeconds` for the server. Blocks: run it beside the window.
    explicit ClassOverviewQuery(const PgConnection::Keywords& keywords = {{"service", kService}},
                                int timeoutSeconds = 10);

    /// Whether the connection is up.
    bool connected() const { return connection.connected(); }
    /// Why the server could not be reached or read, in one line without credentials.
    const std::string& error() const { return failure; }

    /// The teacher's classes by name; nullopt when they could not be read.
    std::optional<std::vector<SchoolClass>> classes();
    /// One line per pupil of class `classId`, by name, as of `now` (the pupil's id in `id`, no
    /// settings lines); nullopt when the class could not be read.
    std::optional<std::vector<LearnerActivity>> overview(long long classId, Clock::time_point now);

private:
    PgConnection connection;
    std::string failure;
};
