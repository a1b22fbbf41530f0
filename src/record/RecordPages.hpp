#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>

/// The pages of a SQLite file read as bytes, without SQLite: the page size from the file's
/// header (4 KiB when the header cannot be read), each page by its number, with the newest
/// committed copy of a page from the write-ahead log beside it when asked to, and the pages
/// the file keeps free. Read only; a page that cannot be read comes back empty.
class RecordPages {
public:
    /// Opens the file at `path`, with its log ("<path>-wal") when `withLog`.
    RecordPages(const std::string& path, bool withLog);

    /// True when the file could be opened.
    bool readable() const { return open; }
    /// The size of a page in bytes.
    std::uint32_t pageSize() const { return size; }
    /// The bytes of a page the b-trees may use (the page less its reserved end).
    std::uint32_t usableSize() const { return usable; }
    /// How many pages there are, the log's included.
    std::uint32_t pageCount() const { return count; }
    /// The page with this number (1 is the first), or empty.
    std::string page(std::uint32_t number) const;
    /// The pages on the file's free list, as far as it can be followed.
    std::set<std::uint32_t> freePages() const;

private:
    void readHeader();
    void readLog(const std::string& logPath);

    mutable std::ifstream file;
    mutable std::ifstream log;
    bool open = false;
    std::uint32_t size = 4096;
    std::uint32_t usable = 4096;
    std::uint32_t count = 0;
    /// Where in the log the newest committed copy of each page begins.
    std::map<std::uint32_t, std::uint64_t> logged;
};
