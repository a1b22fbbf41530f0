#include "record/JournalReserve.hpp"

#include "record/PendingJournal.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// Appends zeros to the file at `path` until it holds `target` bytes; the bytes it holds after.
/// Zeros written, not a length set, so the file system gives the room at once.
std::size_t fillTo(const std::string& path, std::size_t held, std::size_t target) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) {
        return held;
    }
    static const std::vector<char> zeros(JournalReserve::kGrowBytes, '\0');
    std::size_t size = held;
    while (size < target) {
        const std::size_t chunk = std::min(zeros.size(), target - size);
        out.write(zeros.data(), static_cast<std::streamsize>(chunk));
        out.flush();
        if (!out) {
            break;
        }
        size += chunk;
    }
    out.close();
    // A short write may have put some of the last chunk on the disk: the file says how much.
    std::error_code error;
    const auto onDisk = fs::file_size(path, error);
    return error ? size : static_cast<std::size_t>(onDisk);
}

} // namespace

std::string JournalReserve::pathFor(const std::string& recordPath) {
    return recordPath + ".journal-reserve";
}

void JournalReserve::open(const std::string& recordPath) {
    path = pathFor(recordPath);
    failedAt = 0;
    std::error_code error;
    const auto existing = fs::file_size(path, error);
    bytes = error ? 0 : static_cast<std::size_t>(existing);
    if (bytes < kLeastBytes) {
        bytes = fillTo(path, bytes, kLeastBytes);
    }
}

bool JournalReserve::keepRoomFor(std::size_t writes) {
    if (path.empty()) {
        return false;
    }
    // A growth step of headroom, so it grows once in a while rather than at every write.
    const std::size_t needed = std::max(kLeastBytes, writes * kBytesPerWrite + kGrowBytes);
    if (bytes >= needed) {
        return true;
    }
    if (failedAt != 0 && writes <= failedAt) {
        return false;
    }
    bytes = fillTo(path, bytes, needed + kGrowBytes);
    failedAt = bytes >= needed ? 0 : writes;
    return failedAt == 0;
}

void JournalReserve::release() {
    std::error_code error;
    fs::remove(path, error);
    bytes = 0;
}

bool JournalReserve::keep(const std::string& journalPath, const std::deque<QueuedWrite>& writes,
                          const std::map<int, QuestionRow>& questions) {
    if (PendingJournal::save(journalPath, writes, questions)) {
        return true;
    }
    // The folder is full: the room kept for this moment is given up.
    if (!path.empty()) {
        release();
        if (PendingJournal::save(journalPath, writes, questions)) {
            return true;
        }
    }
    // Still no room for all of it: the longest run of the oldest writes that fits is kept,
    // found by halving. A save that fails leaves the journal as the last that fitted wrote it.
    std::size_t fits = 0;
    std::size_t tooMany = writes.size();
    const auto saveOldest = [&](std::size_t count) {
        const std::deque<QueuedWrite> oldest(writes.begin(),
                                             writes.begin() + static_cast<std::ptrdiff_t>(count));
        return PendingJournal::save(journalPath, oldest, questions);
    };
    while (tooMany - fits > 1) {
        const std::size_t middle = fits + (tooMany - fits) / 2;
        (saveOldest(middle) ? fits : tooMany) = middle;
    }
    return false;
}
