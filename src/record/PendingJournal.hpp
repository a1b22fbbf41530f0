#pragma once

#include "record/RecordWrites.hpp"

#include <cstddef>
#include <deque>
#include <map>
#include <string>

/// The small file beside the record ("<record>.journal-pending") that keeps writes the program
/// could not put into the record before it closed (e.g. another program held the file's lock),
/// so the next start writes them in. It is plain text, one write a line, replaced whole:
///
///     pommavel pending writes 1
///     Q <number> <first> <second> <product> <typed 0|1> <level> <direction> <autozeroes>
///       <highlight> <crosscarry> <inputhint> <hints> <started_at> <row id, 0 when unwritten>
///       <learner id>
///     S <number> <at> <phase 0-2> <grid_row> <grid_column> <upper> <lower> <carry_in>
///       <expected> <units> <carry_typed> <correct 0|1> <seconds> <mistake>
///     E <number> <at> <outcome>
///
/// (each record on one line). A "Q" line describes a question the later lines refer to by its
/// number; a "Q" line without the learner's id (written before there were learners) is learner
/// 1's, as every question of that time is; <at> is milliseconds since 1970 UTC; the mistake is the
/// rest of its line with "\\",
/// "\n" and "\r" written as two characters. Lines that cannot be read are skipped.
class PendingJournal {
public:
    /// The journal's path beside the record at `recordPath`.
    static std::string pathFor(const std::string& recordPath);
    /// Replaces the journal with `writes` and the questions they refer to (through the
    /// platform's file replacement); false when it could not be written.
    static bool save(const std::string& path, const std::deque<QueuedWrite>& writes,
                     const std::map<int, QuestionRow>& questions);
    /// Reads the journal's writes and questions; false (nothing added) when the file is missing,
    /// cannot be read or is not a journal. Lines that cannot be read are counted in
    /// `unreadable` when given.
    static bool load(const std::string& path, std::deque<QueuedWrite>& writes,
                     std::map<int, QuestionRow>& questions, int* unreadable = nullptr);

    /// What restore() brought back: how many writes, and where a journal that could not be
    /// read back whole was moved aside (empty when it was not).
    struct Restored {
        std::size_t writes = 0;
        std::string keptAs;
    };
    /// Puts the writes of the journal beside the record at `recordPath` at the front of
    /// `queue`, each of its questions under a new number after `lastQuestion` (which it
    /// advances). A journal that cannot be read back whole is moved aside under a name of its
    /// own, never deleted; an empty one is removed.
    static Restored restore(const std::string& recordPath, std::deque<QueuedWrite>& queue,
                            std::map<int, QuestionRow>& questions, int& lastQuestion);
};
