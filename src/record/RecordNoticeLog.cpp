/*
 * Reads and rewrites the small text log of notices beside the record. Nothing is held in memory
 * between calls: append() and recent() both start from readAll(), which parses the file line by
 * line and sorts the entries oldest first. append() then adds one, trims by age and number and
 * writes the whole file anew through FileReplacement, while recent() walks the list backwards and
 * fills in local times. The kind names and the UTC stamp are shared by writing and reading, so
 * both sides must change together.
 */
#include "record/RecordNoticeLog.hpp"

#include "platform/FileReplacement.hpp"
#include "record/RecordTime.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <locale>
#include <sstream>
#include <utility>

namespace {

const char* const kHeading = "pommavel notices 1";

using Kind = RecordNotice::Kind;

// Searched by kind when writing and by name when reading. None has no row, so kindOf() can return
// it for an unknown name. A new kind needs a row and a larger array size: without them its name is
// written empty, the fields shift when the line is read back, and the line is passed over.
const std::array<std::pair<Kind, const char*>, 7> kKindNames = {{
    {Kind::Salvaged, "salvaged"},
    {Kind::Foreign, "foreign"},
    {Kind::ForeignLog, "foreign-log"},
    {Kind::Mended, "mended"},
    {Kind::Recreated, "recreated"},
    {Kind::JournalUnreadable, "journal-unreadable"},
    {Kind::NotRecord, "not-record"},
}};

/// Days from 1970-01-01 to the proleptic Gregorian date (Howard Hinnant's days_from_civil).
long long daysFromCivil(long long year, unsigned month, unsigned day) {
    // Counting the year from March puts the leap day at its end. For 2026-12-15 the era is 5, the
    // year of the era 26, the day of that year 275 + 14 = 289 and the day of the era 9785, so the
    // result is 730485 + 9785 - 719468 = 20802.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

/// Reads a time stamp as the record keeps them ("2026-12-15T10:26:15.123Z"); false when it
/// does not read.
bool parseTimestamp(const std::string& text, std::chrono::system_clock::time_point& at) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    unsigned millis = 0;
    char zulu = 0;
    // The widths in the format are upper limits, so the length check is what turns away shorter
    // fields and text after the final letter.
    if (text.size() != 24 ||
        std::sscanf(text.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u.%3u%c", &year, &month, &day, &hour,
                    &minute, &second, &millis, &zulu) != 8) {
        return false;
    }
    // A second of 60 passes and carries over into the next minute in the sum below.
    if (zulu != 'Z' || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60) {
        return false;
    }
    const long long seconds =
        daysFromCivil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second;
    at = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::milliseconds(seconds * 1000 + millis)));
    return true;
}

/// A name on one line: line breaks become spaces.
std::string oneLine(std::string text) {
    // The name is stored as the rest of its line, so a break inside it would cut the entry in two.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

} // namespace

std::string RecordNoticeLog::pathFor(const std::string& recordPath) {
    return recordPath + ".notices";
}

RecordNoticeLog::RecordNoticeLog(const std::string& recordPath) : path(pathFor(recordPath)) {}

std::string RecordNoticeLog::kindName(Kind kind) {
    for (const auto& [known, name] : kKindNames) {
        if (known == kind) {
            return name;
        }
    }
    return "";
}

Kind RecordNoticeLog::kindOf(const std::string& name) {
    for (const auto& [kind, known] : kKindNames) {
        if (name == known) {
            return kind;
        }
    }
    return Kind::None;
}

// A log that does not exist yet gives no lines, hence an empty list rather than an error.
std::vector<RecordNoticeLog::Entry> RecordNoticeLog::readAll() const {
    std::vector<Entry> entries;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        std::string stamp;
        std::string kind;
        Entry entry;
        // The heading drops out here without a check of its own: its two words are taken as stamp
        // and kind and its 1 as kept, then no total follows.
        if (!(in >> stamp >> kind >> entry.notice.kept >> entry.notice.total) ||
            !parseTimestamp(stamp, entry.at)) {
            continue;
        }
        entry.notice.kind = kindOf(kind);
        if (entry.notice.kind == Kind::None) {
            continue;
        }
        // What is left begins with the separating space. Dropping just that one keeps spaces
        // within the name, and an entry without a name, written with a trailing space, comes back
        // empty.
        std::getline(in, entry.notice.asideName);
        if (!entry.notice.asideName.empty() && entry.notice.asideName.front() == ' ') {
            entry.notice.asideName.erase(0, 1);
        }
        entries.push_back(std::move(entry));
    }
    // Written oldest first; a hand-made file may not be.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.at < b.at; });
    return entries;
}

bool RecordNoticeLog::append(const RecordNotice& notice, Clock::time_point at) const {
    if (notice.kind == Kind::None) {
        return false;
    }
    std::vector<Entry> entries = readAll();
    Entry added;
    added.at = at;
    added.notice = notice;
    entries.push_back(added);
    // Age is measured from the new notice's own time, and an entry exactly kDays days old stays.
    const Clock::time_point oldest = at - std::chrono::hours(24 * kDays);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [oldest](const Entry& entry) { return entry.at < oldest; }),
                  entries.end());
    // The oldest stand in front, so the surplus is cut there: of 103 entries the first 3 go.
    if (entries.size() > kMostKept) {
        entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(kMostKept));
    }
    FileReplacement replacement{std::filesystem::path(path)};
    if (!replacement.ready()) {
        return false;
    }
    std::ostream& out = replacement.stream();
    out.imbue(std::locale::classic());
    out << kHeading << '\n';
    for (const Entry& entry : entries) {
        out << RecordTime::timestamp(entry.at) << ' ' << kindName(entry.notice.kind) << ' '
            << entry.notice.kept << ' ' << entry.notice.total << ' '
            << oneLine(entry.notice.asideName) << '\n';
    }
    return replacement.commit();
}

std::vector<RecordNoticeLog::Entry> RecordNoticeLog::recent(Clock::time_point now) const {
    std::vector<Entry> entries = readAll();
    const Clock::time_point oldest = now - std::chrono::hours(24 * kDays);
    std::vector<Entry> out;
    // Only the older end is bounded; an entry stamped later than `now` is listed too.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->at < oldest) {
            continue;
        }
        const std::time_t seconds = Clock::to_time_t(entry->at);
        entry->localDate = RecordTime::localDate(seconds, 0);
        entry->localTime = RecordTime::localClock(seconds);
        out.push_back(std::move(*entry));
    }
    return out;
}
