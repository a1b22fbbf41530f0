/*
 * Owns one libpq result and reads it without ever handing libpq a null pointer or a cell out of
 * range. A null pointer stands for a statement that got no answer: it has no rows, every cell
 * counts as NULL, and both error texts are empty. Callers therefore test ok() first, since rows()
 * and value() alone can't tell a failure from an empty answer.
 */
#include "school/PgResult.hpp"

#include <libpq-fe.h>

#include <utility>

PgResult::~PgResult() {
    if (result != nullptr) {
        PQclear(result);
    }
}

PgResult::PgResult(PgResult&& other) noexcept : result(std::exchange(other.result, nullptr)) {}

PgResult& PgResult::operator=(PgResult&& other) noexcept {
    if (this != &other) {
        // The old result is cleared before the new one is taken; the source is left null, so each
        // result is cleared once.
        if (result != nullptr) {
            PQclear(result);
        }
        result = std::exchange(other.result, nullptr);
    }
    return *this;
}

bool PgResult::ok() const {
    if (result == nullptr) {
        return false;
    }
    const ExecStatusType status = PQresultStatus(result);
    // A query that finds no rows is still PGRES_TUPLES_OK, so callers that need a row must check
    // rows() as well.
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int PgResult::rows() const {
    return result == nullptr ? 0 : PQntuples(result);
}

std::string PgResult::value(int row, int column) const {
    if (isNull(row, column)) {
        return {};
    }
    // Reached only for a cell isNull() has checked, so the indexes are valid here. A NULL and an
    // empty string both come out as ""; isNull() tells them apart.
    return std::string(PQgetvalue(result, row, column),
                       static_cast<std::size_t>(PQgetlength(result, row, column)));
}

bool PgResult::isNull(int row, int column) const {
    // The range is tested before PQgetisnull is asked; value() relies on this for its own bounds
    // check.
    if (result == nullptr || row < 0 || column < 0 || row >= PQntuples(result) ||
        column >= PQnfields(result)) {
        return true;
    }
    return PQgetisnull(result, row, column) != 0;
}

std::string PgResult::sqlState() const {
    if (result == nullptr) {
        return {};
    }
    // The field is null when the result carries no such error detail, and a std::string must not
    // be built from a null pointer.
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state == nullptr ? std::string() : std::string(state);
}

std::string PgResult::message() const {
    if (result == nullptr) {
        return {};
    }
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return primary == nullptr ? std::string() : std::string(primary);
}
