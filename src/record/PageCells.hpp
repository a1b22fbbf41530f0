#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// One value of a row as the SQLite file stores it.
struct StoredValue {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    long long integer = 0;
    double real = 0;
    /// The bytes of a text (UTF-8) or a blob.
    std::string bytes;
};

/// A row read straight from a table's leaf page: its rowid and its values in column order (a
/// column that is the rowid is stored as NULL).
struct StoredRow {
    long long rowid = 0;
    std::vector<StoredValue> values;
};

/// Reads one b-tree page of a SQLite file, as the file format lays it out: its kind, the rows
/// of a table leaf (following each cell's overflow chain) and the children of a table
/// interior page. Nothing is trusted: a cell that runs past its page, a chain that loops or a
/// record header that does not add up is left out, the rest of the page is still read.
class PageCells {
public:
    /// The kinds of b-tree page by their first byte.
    enum class Kind { Other, IndexInterior, TableInterior, IndexLeaf, TableLeaf };
    /// Hands back the page with this number (empty when it cannot be read).
    using PageSource = std::function<std::string(std::uint32_t)>;

    /// `page` is the page's bytes, `number` its page number (page 1 begins with the file's
    /// 100-byte header), `usable` the page size less the bytes reserved at each page's end.
    PageCells(const std::string& page, std::uint32_t number, std::uint32_t usable);

    /// What kind of b-tree page it is (Other for any other page).
    Kind kind() const { return pageKind; }
    /// The rows of a table leaf page that could be read; `overflow` gives the pages of a chain.
    std::vector<StoredRow> rows(const PageSource& overflow) const;
    /// The child pages of a table or index interior page, the rightmost last.
    std::vector<std::uint32_t> children() const;

    /// Reads a varint at `at` (advanced past it); false when it runs past `end`.
    static bool varint(const std::string& bytes, std::size_t& at, std::size_t end,
                       std::uint64_t& value);
    /// Decodes a record (header and body) into its values; false when it does not add up.
    static bool record(const std::string& payload, std::vector<StoredValue>& values);

private:
    /// Where each cell begins, as the cell pointer array says (within the page).
    std::vector<std::size_t> cellOffsets() const;
    /// The payload of the table leaf cell at `at`, with its rowid; false when unreadable.
    bool payloadAt(std::size_t at, const PageSource& overflow, StoredRow& row,
                   std::string& payload) const;

    std::string bytes;
    std::uint32_t usableSize;
    std::size_t headerAt;
    Kind pageKind = Kind::Other;
};
