#pragma once

#include <string>

struct pg_result;

/// The answer of the school's server to one statement, freed when it goes out of scope. An
/// empty result (the connection was lost before an answer came) is not ok().
class PgResult {
public:
    PgResult() = default;
    /// Takes `result` over (null is an empty result).
    explicit PgResult(pg_result* answer) : result(answer) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    /// True when the statement completed (with or without rows).
    bool ok() const;
    /// How many rows came back.
    int rows() const;
    /// The value in `row` and `column` as text ("" for NULL or out of range).
    std::string value(int row, int column) const;
    /// True when the value in `row` and `column` is NULL (or out of range).
    bool isNull(int row, int column) const;
    /// The five-character SQLSTATE of a failure ("" when it succeeded or no answer came).
    std::string sqlState() const;
    /// The server's primary message on a failure: never the statement or its values.
    std::string message() const;

private:
    pg_result* result = nullptr;
};
