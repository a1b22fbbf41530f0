#pragma once

#include "school/PgConnection.hpp"
#include "school/SchoolSchema.hpp"
#include "support/PgServer.hpp"
#include "support/ScopedEnvironment.hpp"

#include <cstdlib>
#include <string>

namespace schooltest {

/// A school's database on the throwaway cluster with the schema made and one class, found by
/// the program through a service file `pommavel` of its own (PGSERVICEFILE) as on a school's
/// computer.
class Classroom {
public:
    /// The class's code and name.
    static constexpr const char* kCode = "4BXY7";
    static constexpr const char* kName = "4B";

    /// Writes the service file at `serviceFile` and makes the class.
    explicit Classroom(const std::string& serviceFile)
        : serviceFileSet("PGSERVICEFILE", server.writeServiceFile(serviceFile).c_str()) {
        if (!server.ready()) {
            return;
        }
        PgConnection admin = server.admin();
        made = admin.script(SchoolSchema::initScript()).ok();
        const PgResult added =
            admin.exec("INSERT INTO pommavel.classes (code, name) VALUES ($1, $2) RETURNING id",
                       {std::string(kCode), std::string(kName)});
        made = made && added.ok();
        classId = added.value(0, 0);
    }

    /// True when the database, the schema and the class were made.
    bool ready() const { return made; }

    /// Adds a pupil to the class with a secret word; the pupil's id (0 when it failed).
    long long addPupil(const std::string& name, const std::string& word) {
        PgConnection admin = server.admin();
        const PgResult added = admin.exec(
            "INSERT INTO pommavel.pupils (class_id, name, word_salt, word_hash) VALUES ($1, $2, "
            "$3::text, encode(sha256(convert_to($3::text || $4::text, 'UTF8')), 'hex')) "
            "RETURNING id",
            {classId, name, std::string("salt-") + name, word});
        return added.ok() ? std::atoll(added.value(0, 0).c_str()) : 0;
    }

    /// The first value of a query run as the administrator ("" on failure).
    std::string value(const std::string& sql, const PgConnection::Values& values = {}) {
        PgConnection admin = server.admin();
        const PgResult result = admin.exec(sql, values);
        return result.ok() ? result.value(0, 0) : "error: " + result.message();
    }

    testsupport::PgServer server;

private:
    testsupport::ScopedEnvironment serviceFileSet;
    bool made = false;
    std::string classId;
};

} // namespace schooltest
