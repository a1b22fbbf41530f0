/*
 * Wraps a libpq connection in one owning pointer. The constructor connects and waits for the
 * outcome, and every later call first asks connected(), so a failed or moved-from connection gives
 * empty answers instead of reaching libpq. Statements hand their raw result straight to PgResult,
 * which then owns it. Why a statement failed is read from that result; error() speaks only for the
 * connection itself.
 */
#include "school/PgConnection.hpp"

#include <libpq-fe.h>

namespace {

/// libpq's message cut to its first line (the rest repeats hosts tried or hints).
std::string firstLine(const char* message) {
    if (message == nullptr) {
        return {};
    }
    std::string line(message);
    const std::size_t end = line.find('\n');
    if (end != std::string::npos) {
        line.resize(end);
    }
    return line;
}

/// Notices (a table that exists already, ...) go nowhere: the caller reads results.
void dropNotice(void*, const char*) {}

} // namespace

PgConnection::PgConnection(const Keywords& keywords, int timeoutSeconds) {
    std::vector<const char*> names;
    std::vector<const char*> values;
    // Held in a named local because the array below keeps only a pointer to its characters, which
    // must stay valid until the connect call returns.
    const std::string timeout = std::to_string(timeoutSeconds);
    bool timeoutGiven = false;
    for (const auto& [name, value] : keywords) {
        names.push_back(name.c_str());
        values.push_back(value.c_str());
        // A connect_timeout among the keywords wins over the timeoutSeconds argument.
        timeoutGiven = timeoutGiven || name == "connect_timeout";
    }
    if (!timeoutGiven) {
        names.push_back("connect_timeout");
        values.push_back(timeout.c_str());
    }
    // libpq takes no count: it reads both arrays until it meets a null name.
    names.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 keeps libpq from expanding a dbname value as a connection string. A failed
    // attempt still returns an object, which holds the error message and must be finished; null
    // means that none could be allocated.
    connection = PQconnectdbParams(names.data(), values.data(), 0);
    if (connection != nullptr) {
        PQsetNoticeProcessor(connection, dropNotice, nullptr);
    }
}

PgConnection::~PgConnection() {
    if (connection != nullptr) {
        PQfinish(connection);
    }
}

PgConnection::PgConnection(PgConnection&& other) noexcept
    : connection(std::exchange(other.connection, nullptr)) {}

PgConnection& PgConnection::operator=(PgConnection&& other) noexcept {
    if (this != &other) {
        // The connection held so far is closed before the other is taken over, or it would leak;
        // the moved-from object is left null, so its destructor closes nothing.
        if (connection != nullptr) {
            PQfinish(connection);
        }
        connection = std::exchange(other.connection, nullptr);
    }
    return *this;
}

bool PgConnection::connected() const {
    return connection != nullptr && PQstatus(connection) == CONNECTION_OK;
}

std::string PgConnection::error() const {
    if (connection == nullptr) {
        return "out of memory";
    }
    // A statement that fails on a live connection leaves this empty; its reason is in
    // PgResult::message().
    if (connected()) {
        return {};
    }
    return firstLine(PQerrorMessage(connection));
}

std::string PgConnection::user() const {
    return connected() ? std::string(PQuser(connection)) : std::string();
}

PgResult PgConnection::exec(const std::string& sql, const Values& values) {
    if (!connected()) {
        return PgResult();
    }
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    // The pointers borrow from `values`, which outlives the call. A nullopt becomes a null
    // pointer, which libpq sends as NULL, while an empty string stays an empty string.
    for (const auto& value : values) {
        pointers.push_back(value ? value->c_str() : nullptr);
    }
    // With no types given, the server infers each parameter's type from the SQL, hence casts such
    // as $1::text where the context does not settle it. Parameters and results both travel as
    // text.
    return PgResult(PQexecParams(connection, sql.c_str(), static_cast<int>(pointers.size()),
                                 nullptr, pointers.data(), nullptr, nullptr, 0));
}

PgResult PgConnection::script(const std::string& sql) {
    if (!connected()) {
        return PgResult();
    }
    // PQexec gives back the result of the last statement run and stops at the first that fails, so
    // one ok() covers the whole script.
    return PgResult(PQexec(connection, sql.c_str()));
}

std::string PgConnection::encryptPassword(const std::string& password, const std::string& role) {
    if (!connected()) {
        return {};
    }
    char* verifier = PQencryptPasswordConn(connection, password.c_str(), role.c_str(), nullptr);
    if (verifier == nullptr) {
        return {};
    }
    // The verifier is in memory libpq allocated, so it is copied first and then released with
    // PQfreemem.
    std::string text(verifier);
    PQfreemem(verifier);
    return text;
}
