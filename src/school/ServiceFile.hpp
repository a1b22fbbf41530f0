#pragma once

#include <string>
#include <vector>

/// The libpq service files, looked at as libpq looks for a service in them: the user's file
/// (PGSERVICEFILE, else ~/.pg_service.conf), then the system's (pg_service.conf in PGSYSCONFDIR,
/// else in /etc/postgresql-common). Only whether a service is defined is read: no connection
/// is made, so a computer without a class server is never slowed by one.
class ServiceFile {
public:
    /// The files a service is looked for in, in libpq's order (some may not exist).
    static std::vector<std::string> candidates();
    /// Whether one of the candidates defines the service `name` (a line "[name]").
    static bool defined(const std::string& name);
    /// Whether the file at `path` defines the service `name`; false when it cannot be read.
    static bool definesIn(const std::string& path, const std::string& name);
};
