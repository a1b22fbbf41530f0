#pragma once

#include "school/PgConnection.hpp"

#include <string>

namespace testsupport {

/// A fresh database on the throwaway PostgreSQL cluster that `pg_virtualenv -v 15` starts
/// (read from PGHOST, PGPORT, PGUSER and PGPASSWORD), dropped again with the logins that tests
/// made in it when the object goes out of scope.
class PgServer {
public:
    /// True when the environment names a server (PGHOST and PGPORT are set).
    static bool available();
    /// The line a test prints when no server is there.
    static const char* howToRun();

    /// Makes the database `pommavel_test_<random hex>` (nothing when no server is available).
    PgServer();
    /// Drops the computers' and teachers' logins made here, then the database.
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    /// The database's name.
    const std::string& database() const { return name; }
    /// True when the database was made.
    bool ready() const { return made; }
    /// Connection keywords for the database as the cluster's administrator.
    PgConnection::Keywords keywords() const;
    /// Connection keywords for the database as `role` with `password`.
    PgConnection::Keywords keywordsAs(const std::string& role, const std::string& password) const;
    /// A new connection to the database as the administrator.
    PgConnection admin() const;
    /// Writes a service file at `path` whose service `pommavel` names this database (host, port,
    /// dbname; no user, no password) and returns `path`.
    std::string writeServiceFile(const std::string& path) const;
    /// Drops the login roles listed in pommavel.machines and pommavel.teachers of this database.
    void dropRolesMadeHere();

private:
    std::string name;
    bool made = false;
};

} // namespace testsupport
