#pragma once

#include "record/RecordChange.hpp"
#include "record/SchoolPupil.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

/// The learners linked to pupils on the school's server and the outbox of their finished
/// questions, in the record's file: the changes as the writer makes them (see RecordChange),
/// and the reads of the window's connection.
class SchoolLinks {
public:
    /// Links a learner not removed to the pupil (its `learner` left aside), in place of the
    /// learner's link and the pupil's; 1 when linked, 0 when there is no such learner.
    static RecordChange::Work link(long long learner, const SchoolPupil& pupil,
                                   const std::string& at);
    /// Stamps the questions with these ids as sent at `at`; the sent questions of a learner
    /// removed meanwhile then leave the file with their steps. Always 1 (a file locked or
    /// full tries again).
    static RecordChange::Work markSent(const std::vector<long long>& questionIds,
                                       const std::string& at);

    /// The links, in the order of their learners' ids (none when the file cannot be read).
    static std::vector<SchoolPupil> list(sqlite3* db, bool* damaged);
    /// When the question that ended first among those waiting to be sent ended; nullopt when
    /// none waits (or the file cannot be read).
    static std::optional<std::chrono::system_clock::time_point> oldestUnsent(sqlite3* db,
                                                                             bool* damaged);
    /// Copies the links and the rows still waiting to be sent from `from` into `into` (whose
    /// learners and questions have the same ids), inside the caller's transaction; a row that
    /// cannot be read is left out. The number of rows copied.
    static int copy(sqlite3* from, sqlite3* into);
};
