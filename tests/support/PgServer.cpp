/*
 * Makes a randomly named scratch database over a short-lived connection to the cluster's
 * `postgres` database, hands out keywords for reaching it, and drops it in the destructor. Host,
 * port and administrator login are read from the environment again at each use, so those variables
 * must keep their values while an object lives. The constructor's success flag gates the clean-up:
 * without it neither roles nor database are touched. Roles go first, because their names are
 * stored in tables of the database that is about to vanish.
 */
#include "support/PgServer.hpp"

#include <cstdlib>
#include <fstream>
#include <random>

namespace testsupport {

namespace {

// An unset variable and an empty one look alike to callers, since a std::string must not be built
// from null.
std::string environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

std::string randomHex(int digits) {
    static const char hex[] = "0123456789abcdef";
    std::random_device device;
    std::string text;
    for (int i = 0; i < digits; ++i) {
        text += hex[device() % 16];
    }
    return text;
}

/// Keywords for the cluster itself, with `database` and the login left to the caller.
PgConnection::Keywords clusterKeywords(const std::string& database) {
    return {{"host", environment("PGHOST")},
            {"port", environment("PGPORT")},
            {"dbname", database},
            {"sslmode", "prefer"}};
}

} // namespace

bool PgServer::available() {
    return !environment("PGHOST").empty() && !environment("PGPORT").empty();
}

const char* PgServer::howToRun() {
    return "No PostgreSQL server: run the tests under `pg_virtualenv -v 15 ...` "
           "(packages postgresql-15 and postgresql-common).";
}

PgServer::PgServer() : name("pommavel_test_" + randomHex(12)) {
    if (!available()) {
        return;
    }
    // The new database does not exist yet, so the statement has to be sent from another one.
    auto keys = clusterKeywords("postgres");
    keys.emplace_back("user", environment("PGUSER"));
    keys.emplace_back("password", environment("PGPASSWORD"));
    PgConnection cluster(keys);
    // The name is made here from hex digits only, so it can stand in the statement.
    made = cluster.connected() && cluster.exec("CREATE DATABASE " + name).ok();
}

PgServer::~PgServer() {
    if (!made) {
        return;
    }
    dropRolesMadeHere();
    auto keys = clusterKeywords("postgres");
    keys.emplace_back("user", environment("PGUSER"));
    keys.emplace_back("password", environment("PGPASSWORD"));
    PgConnection cluster(keys);
    // A session cannot drop the database it is connected to, hence `postgres` again. FORCE ends
    // sessions that are still open there, which would otherwise make the drop fail.
    cluster.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

PgConnection::Keywords PgServer::keywords() const {
    return keywordsAs(environment("PGUSER"), environment("PGPASSWORD"));
}

PgConnection::Keywords PgServer::keywordsAs(const std::string& role,
                                            const std::string& password) const {
    auto keys = clusterKeywords(name);
    keys.emplace_back("user", role);
    keys.emplace_back("password", password);
    return keys;
}

PgConnection PgServer::admin() const {
    return PgConnection(keywords());
}

std::string PgServer::writeServiceFile(const std::string& path) const {
    std::ofstream file(path, std::ios::trunc);
    file << "[pommavel]\nhost=" << environment("PGHOST") << "\nport=" << environment("PGPORT")
         << "\ndbname=" << name << "\n";
    return path;
}

void PgServer::dropRolesMadeHere() {
    if (!made) {
        return;
    }
    PgConnection connection = admin();
    // UNION removes names listed in both tables, and selecting from pg_roles leaves out names that
    // have no role on the server.
    const PgResult roles = connection.exec(
        "SELECT r.rolname FROM pg_roles r WHERE r.rolname IN ("
        " SELECT role_name FROM pommavel.machines UNION SELECT role_name FROM pommavel.teachers)");
    if (!roles.ok()) {
        return; // No school schema in this database: no logins were made here.
    }
    for (int row = 0; row < roles.rows(); ++row) {
        const std::string role = roles.value(row, 0);
        // Quote the role as an identifier on the server itself, never pasted by hand.
        const PgResult quoted = connection.exec("SELECT quote_ident($1)", {role});
        if (!quoted.ok()) {
            continue;
        }
        // DROP ROLE fails while the role still owns objects or holds privileges, so DROP OWNED
        // runs first. It works on the current database, which is why this connection is to the
        // test's own.
        connection.script("DROP OWNED BY " + quoted.value(0, 0) + "; DROP ROLE IF EXISTS " +
                          quoted.value(0, 0));
    }
}

} // namespace testsupport
