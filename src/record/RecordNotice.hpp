#pragma once

#include <string>

/// What happened to the record's file at opening or while the program ran that the learner
/// should be told of: plain data, worded by the score card.
struct RecordNotice {
    enum class Kind {
        /// Nothing to tell.
        None,
        /// The file was damaged: it was moved aside and what could be read was copied over.
        Salvaged,
        /// The file at the record's place was another program's; it was moved aside.
        Foreign,
        /// A log beside the record belonged to another file; both were moved aside and the
        /// record's own rows copied over.
        ForeignLog,
        /// Damage in the file's indexes was mended in place; nothing was lost.
        Mended,
        /// The file was deleted or replaced while the program ran; this run's questions were
        /// written into a new one.
        Recreated,
        /// Practice kept from an earlier run because it could not be saved then (the pending
        /// journal) could not be read back, whole or in part; the file is kept as asideName.
        JournalUnreadable,
        /// The file at the record's place was no database at all (e.g. plain text); it was
        /// moved aside and a fresh record started.
        NotRecord,
    };

    Kind kind = Kind::None;
    /// Questions copied into the fresh file, and how many the old one held as far as it could
    /// be read (for Recreated: this run's questions written again, of this run's questions).
    int kept = 0;
    int total = 0;
    /// The name (without folder) the old file was moved to; empty when it was not moved.
    std::string asideName;
};
