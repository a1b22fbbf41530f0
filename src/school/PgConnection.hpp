#pragma once

#include "school/PgResult.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;

/// One connection to the school's PostgreSQL server through libpq, closed when it goes out of
/// scope. It never throws: a failure is a false connected() or a result that is not ok(), and
/// error() says why in one plain line that never holds a password.
class PgConnection {
public:
    /// libpq connection keywords and their values ("service", "user", "password", ...).
    using Keywords = std::vector<std::pair<std::string, std::string>>;
    /// The values of a statement's $1, $2, ... parameters; nullopt is NULL.
    using Values = std::vector<std::optional<std::string>>;

    /// Connects with `keywords`; what they leave out comes from the environment as libpq reads
    /// it (PGHOST, PGSERVICE, ~/.pgpass, ...). Waits at most `timeoutSeconds` for the server.
    explicit PgConnection(const Keywords& keywords = {}, int timeoutSeconds = 10);
    ~PgConnection();
    PgConnection(PgConnection&& other) noexcept;
    PgConnection& operator=(PgConnection&& other) noexcept;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    /// True while the connection is up.
    bool connected() const;
    /// Why the connection failed or was lost, in one line ("" when it is up).
    std::string error() const;
    /// The role the server knows this connection as ("" when not connected).
    std::string user() const;

    /// Runs `sql` with `values` bound to $1, $2, ... (always as parameters, never pasted in).
    PgResult exec(const std::string& sql, const Values& values = {});
    /// Runs `sql`, which may hold several statements and takes no parameters.
    PgResult script(const std::string& sql);
    /// The SCRAM verifier of `password` for `role`, made here so the clear password never goes
    /// to the server ("" when not connected or it fails).
    std::string encryptPassword(const std::string& password, const std::string& role);

private:
    pg_conn* connection = nullptr;
};
