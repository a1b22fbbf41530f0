#pragma once

#include "record/RecordWrites.hpp"

#include <cstddef>
#include <deque>
#include <map>
#include <string>

/// Room kept on the disk for the pending journal (see PendingJournal): a file of zeros beside
/// the record ("<record>.journal-reserve"), made at start and grown as the queue of writes
/// grows, while there is room. When the journal cannot be written at exit because the folder
/// is full, the reserve is given up and the journal written into the room it leaves; when even
/// that fails, as much of the queue as fits is kept, oldest first.
class JournalReserve {
public:
    /// The room kept at least, and the step it grows by.
    static constexpr std::size_t kLeastBytes = 64 * 1024;
    static constexpr std::size_t kGrowBytes = 16 * 1024;
    /// The most a write and the question line before it take in the journal.
    static constexpr std::size_t kBytesPerWrite = 384;

    /// The reserve's path beside the record at `recordPath`.
    static std::string pathFor(const std::string& recordPath);

    /// Keeps the reserve of the record at `recordPath` from now on, making it (at its least
    /// size) when there is room; a reserve there already is kept as it is.
    void open(const std::string& recordPath);
    /// Grows the reserve to hold the journal of `writes` queued writes, when there is room;
    /// a reserve large enough already is left alone. False when it could not grow.
    bool keepRoomFor(std::size_t writes);
    /// The bytes the reserve holds on the disk now.
    std::size_t size() const { return bytes; }

    /// Writes `writes` into the journal at `journalPath` (safe replacement): as it is; else
    /// after giving up the reserve; else as many of the oldest writes as fit. True when all of
    /// them are kept.
    bool keep(const std::string& journalPath, const std::deque<QueuedWrite>& writes,
              const std::map<int, QuestionRow>& questions);

private:
    /// Gives up the reserve's room.
    void release();

    std::string path;
    std::size_t bytes = 0;
    /// The queue's length at the last growth that failed: tried again only once it is longer.
    std::size_t failedAt = 0;
};
