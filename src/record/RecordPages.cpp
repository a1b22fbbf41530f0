/*
 * Reads a SQLite file and its write-ahead log as raw bytes. The constructor takes the page size
 * from the header first, because the log can only be cut into frames of that size, then readLog()
 * notes where the newest committed copy of a page lies. From then on page() picks the log or the
 * file for each request, and freePages() follows the free list through page(), so it sees the
 * committed state as well. The two streams are shared by all calls, and each read clears and
 * repositions the one it uses.
 */
#include "record/RecordPages.hpp"

#include <cstring>
#include <vector>

namespace {

// The comparison uses sizeof, so the closing zero byte counts as the 16th byte of the signature.
constexpr char kMagic[] = "SQLite format 3";
// The lowest bit is left clear here; in the log it tells the byte order of the checksum words.
constexpr std::uint32_t kLogMagic = 0x377f0682;
constexpr std::size_t kLogHeader = 32;
constexpr std::size_t kFrameHeader = 24;

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (static_cast<std::uint32_t>(bytes[0]) << 24) |
           (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

std::uint32_t littleEndian32(const unsigned char* bytes) {
    return (static_cast<std::uint32_t>(bytes[3]) << 24) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[1]) << 8) | static_cast<std::uint32_t>(bytes[0]);
}

bool validPageSize(std::uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

/// The log's running checksum carried over `length` bytes (a multiple of 8), its words read
/// big-endian or little-endian as the log's magic number says.
void checksum(const unsigned char* bytes, std::size_t length, bool big, std::uint32_t sum[2]) {
    // Each sum feeds the other, so order matters, and overflow wraps as the format expects. From
    // {0, 0} the words 1, 2 give {1, 3}, and 3, 4 after them give {7, 14}.
    for (std::size_t at = 0; at + 8 <= length; at += 8) {
        const std::uint32_t first = big ? bigEndian32(bytes + at) : littleEndian32(bytes + at);
        const std::uint32_t second =
            big ? bigEndian32(bytes + at + 4) : littleEndian32(bytes + at + 4);
        sum[0] += first + sum[1];
        sum[1] += second + sum[0];
    }
}

} // namespace

RecordPages::RecordPages(const std::string& path, bool withLog) : file(path, std::ios::binary) {
    open = static_cast<bool>(file);
    if (!open) {
        return;
    }
    readHeader();
    if (withLog) {
        readLog(path + "-wal");
    }
}

void RecordPages::readHeader() {
    unsigned char header[100] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const bool whole = file.gcount() == static_cast<std::streamsize>(sizeof header);
    // A file shorter than the header leaves the stream failed, and the seek to the end below would
    // then not work.
    file.clear();
    if (whole && std::memcmp(header, kMagic, sizeof kMagic) == 0) {
        // The field has two bytes, too few for 65536, which is stored as 1. Bytes 0x10 0x00 give
        // 4096.
        const std::uint32_t stated = (static_cast<std::uint32_t>(header[16]) << 8) | header[17];
        const std::uint32_t pageBytes = stated == 1 ? 65536 : stated;
        // The size is tested first so that the unsigned subtraction cannot wrap. Byte 20 holds the
        // bytes reserved at the end of each page; when either test fails, the 4096 defaults stay.
        if (validPageSize(pageBytes) && header[20] < pageBytes - 480) {
            size = pageBytes;
            usable = pageBytes - header[20];
        }
    }
    file.seekg(0, std::ios::end);
    const auto bytes = static_cast<std::uint64_t>(file.tellg());
    // Rounds down: 10000 bytes with 4096-byte pages count as 2 pages.
    count = static_cast<std::uint32_t>(bytes / size);
}

void RecordPages::readLog(const std::string& logPath) {
    log.open(logPath, std::ios::binary);
    unsigned char header[kLogHeader] = {};
    if (!log || !log.read(reinterpret_cast<char*>(header), sizeof header)) {
        log.close();
        return;
    }
    const std::uint32_t magic = bigEndian32(header);
    if ((magic & ~1u) != kLogMagic || bigEndian32(header + 8) != size) {
        log.close();
        return;
    }
    const bool big = (magic & 1u) != 0;
    std::uint32_t sum[2] = {0, 0};
    // The sum covers the header's first 24 bytes, is compared with the 8 after them, and carries
    // on into the first frame.
    checksum(header, 24, big, sum);
    if (sum[0] != bigEndian32(header + 24) || sum[1] != bigEndian32(header + 28)) {
        log.close();
        return;
    }
    // Frames count only up to the last commit whose whole chain of checksums holds.
    std::map<std::uint32_t, std::uint64_t> pending;
    std::vector<unsigned char> frame(kFrameHeader + size);
    std::uint64_t at = kLogHeader;
    while (log.read(reinterpret_cast<char*>(frame.data()),
                    static_cast<std::streamsize>(frame.size()))) {
        // A log is reused from its start, so frames of an earlier round may follow the current
        // ones; their salt values differ from the header's.
        if (std::memcmp(frame.data() + 8, header + 16, 8) != 0) {
            break;
        }
        // The salts and the stored checksum, bytes 8 to 23 of the frame header, are left out of
        // the sum.
        checksum(frame.data(), 8, big, sum);
        checksum(frame.data() + kFrameHeader, size, big, sum);
        if (sum[0] != bigEndian32(frame.data() + 16) || sum[1] != bigEndian32(frame.data() + 20)) {
            break;
        }
        const std::uint32_t number = bigEndian32(frame.data());
        // Points past the frame header at the page itself: with 4096-byte pages the first lies at
        // 56, the second at 4176.
        pending[number] = at + kFrameHeader;
        const std::uint32_t pagesAfterCommit = bigEndian32(frame.data() + 4);
        // Nonzero marks a commit and gives the database's size in pages after it, which replaces
        // the count taken from the file's length. Frames still pending when the loop ends are
        // dropped.
        if (pagesAfterCommit != 0) {
            for (const auto& copy : pending) {
                logged[copy.first] = copy.second;
            }
            pending.clear();
            count = pagesAfterCommit;
        }
        at += frame.size();
    }
    log.clear();
}

// Page numbers start at 1, so page 3 of 4096 bytes begins at offset 8192 in the file.
std::string RecordPages::page(std::uint32_t number) const {
    if (!open || number == 0 || number > count) {
        return std::string();
    }
    std::string bytes(size, '\0');
    const auto copy = logged.find(number);
    std::ifstream& from = copy != logged.end() ? log : file;
    const std::uint64_t offset =
        copy != logged.end() ? copy->second : static_cast<std::uint64_t>(number - 1) * size;
    from.clear();
    from.seekg(static_cast<std::streamoff>(offset));
    if (!from.read(&bytes[0], static_cast<std::streamsize>(size))) {
        from.clear();
        return std::string();
    }
    return bytes;
}

std::set<std::uint32_t> RecordPages::freePages() const {
    std::set<std::uint32_t> free;
    const std::string first = page(1);
    if (first.size() < 100) {
        return free;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(first.data());
    std::uint32_t trunk = bigEndian32(header + 32);
    // Each trunk page names the next one and the leaves it holds; a loop ends the walk.
    while (trunk != 0 && free.insert(trunk).second) {
        const std::string bytes = page(trunk);
        if (bytes.size() < 8) {
            break;
        }
        const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::uint32_t leaves = bigEndian32(raw + 4);
        // The leaf count comes from the page itself, so it is capped by the room there is: at most
        // 1022 entries in 4096 usable bytes.
        for (std::uint32_t i = 0; i < leaves && 8 + 4 * (i + 1) <= usable; ++i) {
            // Numbers go in as they are read, without a comparison with the page count.
            free.insert(bigEndian32(raw + 8 + 4 * i));
        }
        trunk = bigEndian32(raw);
    }
    return free;
}
