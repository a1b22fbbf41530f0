#pragma once

#include <string>

/// The write-ahead log beside a database file, read by hand as SQLite's log format lays it
/// out: a 32-byte header, then frames of a 24-byte header and a page, each carrying the
/// header's salts and a checksum running on from the frame before; a frame whose salts or
/// checksum do not match ends the log, and only frames up to the last commit count.
class LogPages {
public:
    /// True when the log at `path` + "-wal" changes no page of the file at `path`: the newest
    /// committed image of every page it holds equals the file's page (a log with no committed
    /// frame changes nothing). False when a page differs, the file lacks a page the log's
    /// database holds, or the files cannot be read.
    static bool addNothing(const std::string& path);
};
