/*
 * Decodes one SQLite b-tree page from its raw bytes, checking sizes and offsets before they are
 * used. The constructor settles the page's kind and a usable size that stays within the bytes;
 * rows() and children() both find their cells through cellOffsets(). For a table leaf, payloadAt()
 * puts a cell's payload together, fetching overflow pages through the callback, and record()
 * splits it into values. A cell that fails a check is skipped and the next one is read.
 */
#include "record/PageCells.hpp"

#include <algorithm>
#include <cstring>

namespace {

// The first byte of each kind of b-tree page.
constexpr unsigned char kIndexInterior = 0x02;
constexpr unsigned char kTableInterior = 0x05;
constexpr unsigned char kIndexLeaf = 0x0A;
constexpr unsigned char kTableLeaf = 0x0D;
// A payload larger than this is taken for damage, not a row of the record.
constexpr std::uint64_t kLargestPayload = 64ull * 1024 * 1024;

// Checks no bounds: the caller makes sure that at + width lies within `bytes` and that width is at
// most 8. The bytes 0x01 0x02 give 258.
std::uint64_t bigEndian(const std::string& bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

/// The size of a value's body by its serial type; false for the two reserved types.
bool bodySize(std::uint64_t serial, std::uint64_t& size) {
    // Indexed by serial type, and not regular: type 5 takes 6 bytes, types 6 and 7 take 8, and
    // types 8 and 9 take none because the type itself is the value.
    static const std::uint64_t widths[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (serial < 10) {
        size = widths[serial];
        return true;
    }
    if (serial < 12) {
        return false;
    }
    // From 12 on, even types are blobs and odd ones texts; the division drops that difference, so
    // 18 and 19 both mean 3 bytes.
    size = (serial - 12) / 2;
    return true;
}

/// A signed integer of `width` bytes, big-endian, two's complement.
long long signedOf(const std::string& bytes, std::size_t at, std::size_t width) {
    const std::uint64_t raw = bigEndian(bytes, at, width);
    // Moves the value's sign bit to the top so that the shift back copies it down: the single byte
    // 0xFF is shifted by 56 and comes back as -1. A width of 0 would shift by 64, which is
    // undefined, so record() calls this for types 1 to 6 only.
    const unsigned shift = static_cast<unsigned>(64 - 8 * width);
    return static_cast<long long>(raw << shift) >> shift;
}

} // namespace

PageCells::PageCells(const std::string& page, std::uint32_t number, std::uint32_t usable)
    : bytes(page), usableSize(usable), headerAt(number == 1 ? 100 : 0) {
    if (usableSize > bytes.size()) {
        usableSize = static_cast<std::uint32_t>(bytes.size());
    }
    // Asks for 12 bytes even though a leaf's header has 8, so the reads at fixed places in the
    // header need no check of their own. A shorter page stays Kind::Other and yields no cells.
    if (headerAt + 12 > usableSize) {
        return;
    }
    switch (static_cast<unsigned char>(bytes[headerAt])) {
    case kIndexInterior:
        pageKind = Kind::IndexInterior;
        break;
    case kTableInterior:
        pageKind = Kind::TableInterior;
        break;
    case kIndexLeaf:
        pageKind = Kind::IndexLeaf;
        break;
    case kTableLeaf:
        pageKind = Kind::TableLeaf;
        break;
    default:
        break;
    }
}

// Seven bits come from each of the first eight bytes, whose high bit says that more follow; a
// ninth byte gives all its eight bits, 64 in total. The bytes 0x81 0x00 give 128. On failure `at`
// may already have moved and `value` may be half built.
bool PageCells::varint(const std::string& bytes, std::size_t& at, std::size_t end,
                       std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end || at >= bytes.size()) {
            return false;
        }
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        if (i == 8) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

bool PageCells::record(const std::string& payload, std::vector<StoredValue>& values) {
    values.clear();
    std::size_t at = 0;
    std::uint64_t headerSize = 0;
    // The header size counts its own varint, so a value below `at` cannot be right.
    if (!varint(payload, at, payload.size(), headerSize) || headerSize < at ||
        headerSize > payload.size()) {
        return false;
    }
    std::vector<std::uint64_t> serials;
    while (at < headerSize) {
        std::uint64_t serial = 0;
        // Bounded by the header's end, not the payload's, so that a serial type cannot take bytes
        // from the body.
        if (!varint(payload, at, static_cast<std::size_t>(headerSize), serial)) {
            return false;
        }
        serials.push_back(serial);
    }
    std::size_t body = static_cast<std::size_t>(headerSize);
    for (const std::uint64_t serial : serials) {
        std::uint64_t size = 0;
        // `body` never passes the payload's end, so the subtraction cannot wrap, whereas adding a
        // huge damaged size to `body` could.
        if (!bodySize(serial, size) || size > payload.size() - body) {
            return false;
        }
        const auto width = static_cast<std::size_t>(size);
        StoredValue value;
        if (serial == 0) {
            value.type = StoredValue::Type::Null;
        } else if (serial <= 6) {
            value.type = StoredValue::Type::Integer;
            value.integer = signedOf(payload, body, width);
        } else if (serial == 7) {
            value.type = StoredValue::Type::Real;
            const std::uint64_t raw = bigEndian(payload, body, 8);
            std::memcpy(&value.real, &raw, sizeof value.real);
        } else if (serial == 8 || serial == 9) {
            value.type = StoredValue::Type::Integer;
            value.integer = serial == 9 ? 1 : 0;
        } else {
            value.type = serial % 2 == 0 ? StoredValue::Type::Blob : StoredValue::Type::Text;
            value.bytes = payload.substr(body, width);
        }
        values.push_back(std::move(value));
        body += width;
    }
    // A record whose body does not fill its payload exactly is not one.
    return body == payload.size();
}

std::vector<std::size_t> PageCells::cellOffsets() const {
    std::vector<std::size_t> offsets;
    if (pageKind == Kind::Other) {
        return offsets;
    }
    const bool leaf = pageKind == Kind::TableLeaf || pageKind == Kind::IndexLeaf;
    // An interior page's header is 4 bytes longer than a leaf's, as it ends with the rightmost
    // child's page number.
    const std::size_t pointers = headerAt + (leaf ? 8 : 12);
    const auto count = static_cast<std::size_t>(bigEndian(bytes, headerAt + 3, 2));
    const std::size_t contentFrom = pointers + 2 * count;
    if (contentFrom > usableSize) {
        return offsets;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto offset = static_cast<std::size_t>(bigEndian(bytes, pointers + 2 * i, 2));
        // Offsets count from the start of the page, on page 1 too. One that points into the header
        // or the pointer array, or past the usable part, is dropped alone.
        if (offset >= contentFrom && offset < usableSize) {
            offsets.push_back(offset);
        }
    }
    return offsets;
}

// Reads a cell laid out as payload size, rowid, the local part of the payload and, if that is not
// all of it, the first overflow page's number. Relies on rows() having refused a usable size below
// 480, since the subtractions below would wrap on a tiny one.
bool PageCells::payloadAt(std::size_t at, const PageSource& overflow, StoredRow& row,
                          std::string& payload) const {
    std::uint64_t size = 0;
    std::uint64_t rowid = 0;
    if (!varint(bytes, at, usableSize, size) || !varint(bytes, at, usableSize, rowid) ||
        size > kLargestPayload) {
        return false;
    }
    row.rowid = static_cast<long long>(rowid);
    // How much of the payload lies on the page itself, as the file format reckons it.
    const std::uint64_t usable = usableSize;
    const std::uint64_t most = usable - 35;
    std::uint64_t local = size;
    if (size > most) {
        // With 4096 usable bytes, `most` is 4061 and `least` is 489. A payload of 5000 gives 489 +
        // 4511 % 4092 = 908, which fits, and the other 4092 bytes fill one overflow page exactly.
        // A payload of 4500 gives 4500, which is over `most`, so only 489 bytes stay local.
        const std::uint64_t least = (usable - 12) * 32 / 255 - 23;
        const std::uint64_t fitted = least + (size - least) % (usable - 4);
        local = fitted <= most ? fitted : least;
    }
    const std::uint64_t trailer = local < size ? 4 : 0;
    if (at + local + trailer > usableSize) {
        return false;
    }
    payload = bytes.substr(at, static_cast<std::size_t>(local));
    if (local == size) {
        return true;
    }
    auto next = static_cast<std::uint32_t>(bigEndian(bytes, at + local, 4));
    // Each page of the chain holds a next-page number and then usable - 4 bytes of payload;
    // a chain longer than the payload needs has looped.
    std::uint64_t pagesLeft = (size - local + usable - 5) / (usable - 4);
    std::vector<std::uint32_t> chain;
    while (payload.size() < size) {
        if (next == 0 || pagesLeft-- == 0 ||
            std::find(chain.begin(), chain.end(), next) != chain.end()) {
            return false;
        }
        chain.push_back(next);
        const std::string page = overflow(next);
        // Also catches the empty string a page source gives for a page it cannot read; the whole
        // row is then given up.
        if (page.size() < usable) {
            return false;
        }
        const std::uint64_t take = std::min<std::uint64_t>(size - payload.size(), usable - 4);
        payload.append(page, 4, static_cast<std::size_t>(take));
        next = static_cast<std::uint32_t>(bigEndian(page, 0, 4));
    }
    return true;
}

std::vector<StoredRow> PageCells::rows(const PageSource& overflow) const {
    std::vector<StoredRow> found;
    // 480 is the smallest usable size SQLite allows.
    if (pageKind != Kind::TableLeaf || usableSize < 480) {
        return found;
    }
    for (const std::size_t offset : cellOffsets()) {
        StoredRow row;
        std::string payload;
        if (payloadAt(offset, overflow, row, payload) && record(payload, row.values)) {
            found.push_back(std::move(row));
        }
    }
    return found;
}

std::vector<std::uint32_t> PageCells::children() const {
    std::vector<std::uint32_t> pages;
    if (pageKind != Kind::TableInterior && pageKind != Kind::IndexInterior) {
        return pages;
    }
    for (const std::size_t offset : cellOffsets()) {
        // In table and index interior pages alike, a cell begins with its left child's page
        // number, which is all that is needed here.
        if (offset + 4 <= usableSize) {
            pages.push_back(static_cast<std::uint32_t>(bigEndian(bytes, offset, 4)));
        }
    }
    // The numbers are handed back as read, so on a damaged page they may be 0, repeated or past
    // the file's end; the caller has to check them before following them.
    pages.push_back(static_cast<std::uint32_t>(bigEndian(bytes, headerAt + 8, 4)));
    return pages;
}
