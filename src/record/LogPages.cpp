/*
 * Decides whether a write-ahead log still holds anything its database file lacks. The header is
 * validated first and starts a running checksum, which then continues through the frames in file
 * order. That walk notes where the newest committed image of each page lies, and a second pass
 * compares those images with the file byte by byte. The log is only read, never changed.
 */
#include "record/LogPages.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::uint32_t littleEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[1]} << 8) | std::uint32_t{bytes[0]};
}

/// The log's running checksum: two sums over the bytes read as 32-bit words, in the byte
/// order the log's magic number names.
struct Checksum {
    bool bigEndianWords = false;
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    // Takes words in pairs, and the second sum uses the first one just updated. From zero, the
    // words 1, 2 give first 1 and second 3; the words 3, 4 then give 7 and 14. The sums wrap at 32
    // bits, as the format expects.
    void add(const unsigned char* bytes, std::size_t count) {
        for (std::size_t i = 0; i + 8 <= count; i += 8) {
            const std::uint32_t a =
                bigEndianWords ? bigEndian32(bytes + i) : littleEndian32(bytes + i);
            const std::uint32_t b =
                bigEndianWords ? bigEndian32(bytes + i + 4) : littleEndian32(bytes + i + 4);
            first += a + second;
            second += b + first;
        }
    }
    // The stored sums are big-endian whatever order the words are summed in.
    bool matches(const unsigned char* stored) const {
        return bigEndian32(stored) == first && bigEndian32(stored + 4) == second;
    }
};

// Fills the whole of `into` or returns false. The clear() is needed because the frame walk
// normally ends in a short read, whose fail bit would make later reads of the same stream fail.
bool readAt(std::ifstream& in, std::uint64_t offset, std::vector<unsigned char>& into) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
    return static_cast<std::size_t>(in.gcount()) == into.size();
}

} // namespace

bool LogPages::addNothing(const std::string& path) {
    std::ifstream log(path + "-wal", std::ios::binary);
    std::vector<unsigned char> header(kHeaderBytes);
    if (!log || !readAt(log, 0, header)) {
        return true;
    }
    const std::uint32_t magic = bigEndian32(header.data());
    const std::uint32_t pageSize = bigEndian32(header.data() + 8);
    Checksum sum;
    sum.bigEndianWords = (magic & 1U) != 0;
    // Covers the header up to its own checksum at byte 24. The same object goes on to the frames,
    // so it must not be reset.
    sum.add(header.data(), 24);
    // A log whose header does not hold is read by SQLite as empty.
    const bool validHeader = (magic & ~1U) == 0x377f0682U && pageSize >= 512 && pageSize <= 65536 &&
                             (pageSize & (pageSize - 1)) == 0 && sum.matches(header.data() + 24);
    if (!validHeader) {
        return true;
    }

    // The newest committed frame of each page, and the database's size in pages at the last
    // commit.
    std::map<std::uint32_t, std::uint64_t> committed;
    std::map<std::uint32_t, std::uint64_t> pending;
    std::uint32_t databasePages = 0;
    std::vector<unsigned char> frame(kFrameHeaderBytes + pageSize);
    // With 4096-byte pages a frame takes 4120 bytes, so frames start at 32, 4152, 8272. A frame
    // cut short ends the walk.
    for (std::uint64_t offset = kHeaderBytes; readAt(log, offset, frame); offset += frame.size()) {
        const std::uint32_t page = bigEndian32(frame.data());
        const std::uint32_t commitSize = bigEndian32(frame.data() + 4);
        const bool sameSalts =
            std::equal(frame.begin() + 8, frame.begin() + 16, header.begin() + 16);
        // Only the first 8 bytes of the frame header and the page are summed, in this order; the
        // salts and the stored checksum are left out.
        sum.add(frame.data(), 8);
        sum.add(frame.data() + kFrameHeaderBytes, pageSize);
        if (page == 0 || !sameSalts || !sum.matches(frame.data() + 16)) {
            break;
        }
        // Held back until a commit frame comes, so frames of an unfinished transaction are
        // dropped. For frames of pages 3, 5 and 3 with the commit on the last, page 3 ends at the
        // third frame and page 5 at the second.
        pending[page] = offset + kFrameHeaderBytes;
        if (commitSize != 0) {
            for (const auto& [number, at] : pending) {
                committed[number] = at;
            }
            pending.clear();
            databasePages = commitSize;
        }
    }

    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> logged(pageSize);
    std::vector<unsigned char> kept(pageSize);
    // Pages count from 1: with 4096-byte pages, page 3 lies at byte 8192 of the file.
    for (const auto& [page, at] : committed) {
        if (page > databasePages) {
            // Past the database's end at the last commit: no longer part of it.
            continue;
        }
        if (!readAt(log, at, logged) || !file ||
            !readAt(file, std::uint64_t{page - 1} * pageSize, kept) || logged != kept) {
            return false;
        }
    }
    return true;
}
