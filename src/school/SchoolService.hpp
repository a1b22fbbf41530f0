#pragma once

#include "school/PgConnection.hpp"

#include <string>

/// How the program finds the school's server: the libpq service `pommavel` (from
/// `PGSERVICEFILE` or `~/.pg_service.conf`, else the system's pg_service.conf), which holds the
/// host, the database and the TLS settings. When no service file defines it, or PGSERVICE names
/// another, libpq's environment (PGSERVICE, PGHOST, PGPORT, PGDATABASE, ...) is used instead.
class SchoolService {
public:
    /// The seconds a connection waits for the server.
    static constexpr int kConnectTimeoutSeconds = 10;

    /// The connection keywords for logging in as `role` with `password`.
    static PgConnection::Keywords keywords(const std::string& role, const std::string& password);
    /// True when a service file defines the service `pommavel` and PGSERVICE is unset.
    static bool serviceDefined();
};
