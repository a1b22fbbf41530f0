#pragma once

#include "record/OutboxBatch.hpp"

#include <cstddef>
#include <string>
#include <vector>

struct sqlite3;

/// Reads the questions waiting in the record's outbox on a read-only connection of its own
/// (for the thread that sends them to the school's server: the record's writer and the window
/// are never held up by it).
class OutboxReader {
public:
    /// Opens the record at `recordPath` read-only; see ok().
    explicit OutboxReader(const std::string& recordPath);
    ~OutboxReader();
    OutboxReader(const OutboxReader&) = delete;
    OutboxReader& operator=(const OutboxReader&) = delete;

    /// True when the record could be opened and holds an outbox.
    bool ok() const;
    /// The oldest unsent questions (by their local id) after `afterQuestionId`, at most
    /// `limit`, each with all its steps; empty when none waits or the file cannot be read.
    std::vector<OutboxQuestion> nextBatch(int limit, long long afterQuestionId = 0);
    /// How many questions wait to be sent.
    std::size_t unsent();

    /// The UUID of the step at `ordinal` (0 for the first step checked) of the question with
    /// UUID `questionUuid`: a name-based UUID (version 5) made with SHA-1, so every read gives
    /// the same one.
    static std::string stepUuid(const std::string& questionUuid, int ordinal);

private:
    sqlite3* db = nullptr;
    bool hasOutbox = false;
};
