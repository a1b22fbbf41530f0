#pragma once

#include "school/PgConnection.hpp"

#include <string>

/// What one of the school tool's commands gives back: the text to show (a line, or the CSV of a
/// report) when it worked, else one plain line saying why (never a password, never the SQL).
struct AdminAnswer {
    bool ok = false;
    std::string text;
};

/// The administrator's side of the school's server: makes the schema, classes, pupils and
/// teachers' logins, and reports on a class. Prints nothing itself.
class SchoolAdmin {
public:
    /// Works through `connection`, which must be an administrator's (it makes roles).
    explicit SchoolAdmin(PgConnection& connection) : server(connection) {}

    /// Makes (or, run again, leaves as it is) the schema, the group roles and their grants, and
    /// lets the group roles connect to the current database.
    AdminAnswer init();
    /// Makes a class called `name`; the text is its new code as shown to people ("KTX-4M9").
    AdminAnswer addClass(const std::string& name);
    /// Adds the pupil `name` to the class with `code`; the text is the pupil's secret word.
    AdminAnswer addPupil(const std::string& code, const std::string& name);
    /// Gives the teacher `name` the class with `code`, making the teacher's login when it is
    /// new; the text is "LOGIN PASSWORD" for a new login, just "LOGIN" for a known teacher.
    AdminAnswer addTeacher(const std::string& code, const std::string& name);
    /// The class's progress as CSV, one line per pupil sorted by name, every time the server's.
    AdminAnswer report(const std::string& code);

    /// The login role made for a teacher called `name` ("Mrs O'Neil" -> "pommavel_t_mrs_o_neil").
    static std::string teacherRole(const std::string& name);

private:
    /// The id of the class with `code` ("" when there is none).
    std::string classId(const std::string& code);
    PgConnection& server;
};
