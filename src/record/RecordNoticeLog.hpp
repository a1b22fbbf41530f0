#pragma once

#include "record/RecordNotice.hpp"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

/// The notices told about the record's file, kept for a while in a small text file beside it
/// ("<record>.notices") so the progress view can list them after the card has let them go.
/// Plain text, one notice a line, replaced whole (platform/FileReplacement):
///
///     pommavel notices 1
///     <UTC time stamp> <kind> <kept> <total> <name the old file was moved to, rest of line>
///
/// e.g. "2026-12-15T10:26:15.123Z salvaged 3 5 progress.db.damaged-20261215T102615Z". The
/// kinds are salvaged, foreign, foreign-log, mended, recreated, journal-unreadable and
/// not-record. Lines that cannot be read, of a kind not known, are passed over; a file without
/// the heading is read line by line all the same.
class RecordNoticeLog {
public:
    using Clock = std::chrono::system_clock;

    /// A notice as kept, with when it was told.
    struct Entry {
        Clock::time_point at;
        /// The local date ("YYYY-MM-DD") and time of day ("14:05") of `at`.
        std::string localDate;
        std::string localTime;
        RecordNotice notice;
    };

    /// How many days a notice is kept, and the most notices kept.
    static constexpr int kDays = 30;
    static constexpr std::size_t kMostKept = 100;

    /// The log's path beside the record at `recordPath`.
    static std::string pathFor(const std::string& recordPath);

    /// The log beside the record at `recordPath`.
    explicit RecordNoticeLog(const std::string& recordPath);

    /// Adds the notice told at `at`, letting go of those older than kDays days; false when the
    /// log could not be written. A notice of kind None is not kept.
    bool append(const RecordNotice& notice, Clock::time_point at) const;
    /// The notices of the last kDays days before `now`, newest first, with local times.
    std::vector<Entry> recent(Clock::time_point now) const;

    /// The name a kind is kept under ("" for None), and the kind of a name (None when unknown).
    static std::string kindName(RecordNotice::Kind kind);
    static RecordNotice::Kind kindOf(const std::string& name);

private:
    /// Every notice the file holds that can be read, oldest first.
    std::vector<Entry> readAll() const;

    std::string path;
};
