#pragma once

#include <array>
#include <string>
#include <vector>

/// Whether the record's writes are in the file, as the score card tells the learner.
enum class Saving {
    /// Written, or about to be.
    Saved,
    /// Another program has held the file's lock for a while; the writes wait in memory.
    Waiting,
    /// No room on the disk; the writes wait in memory.
    DiskFull,
};

/// Today at a glance (local date), as the score card shows it: the rows in the file and those
/// still waiting to be written. A question belongs to the day it was finished (one not finished
/// to the day it was started), and the same two numbers count once a day: doing them again after
/// finishing them that day counts for nothing here.
struct TodayFigures {
    /// Questions finished today.
    int finished = 0;
    /// Boxes of today's questions, and of them those whose first try (the first row written
    /// for the box) was right.
    int firstTries = 0;
    int rightFirstTime = 0;
    /// One entry per question finished today, in the order written: true when it had no wrong
    /// step.
    std::vector<bool> stars;
    /// Questions finished one after the other without a wrong step, counting back from the
    /// latest finished one today.
    int cleanRun = 0;
    /// Whether the writes are in the file.
    Saving saving = Saving::Saved;
};

/// One local day of the last 14, counted as TodayFigures counts today.
struct DayFigures {
    /// Local date, "YYYY-MM-DD".
    std::string date;
    int finished = 0;
    int firstTries = 0;
    int rightFirstTime = 0;
};

/// One fact of the times tables over the last 30 days, judged by what each try says of it.
struct FactFigures {
    /// Tries that say something of the fact: right steps, and wrong ones whose kind of mistake
    /// either blames the fact or had its product right (a carry slip, swapped digits).
    int tries = 0;
    /// Of them, those whose kind of mistake blames the fact (a times-table slip).
    int wrong = 0;
};

/// Everything the progress view shows, read once when it opens.
struct ProgressFigures {
    /// The last 14 local days, oldest first, today last; days without work included.
    std::vector<DayFigures> days;
    /// facts[upper - 1][lower - 1]: multiplying steps on upper × lower over the last 30 days.
    std::array<std::array<FactFigures, 9>, 9> facts{};
    /// Wrong steps by mistake kind name over the last 30 days (kinds never seen are absent).
    std::vector<std::pair<std::string, int>> mistakes;
    /// All time: questions finished (the same two numbers once a day), and seconds practised:
    /// each question from its start to its last row, leaving out gaps of more than five
    /// minutes without a step.
    int totalFinished = 0;
    double secondsPractised = 0;
    /// Questions finished per source, counted as totalFinished: "BEGINNER" … "EXPERT",
    /// "TYPED" (absent when none).
    std::vector<std::pair<std::string, int>> finishedBySource;
    /// Whether the all-time totals above are counted: the view may open before they are.
    bool totalsReady = true;
};
