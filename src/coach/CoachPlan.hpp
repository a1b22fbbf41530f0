#pragma once

#include <string>
#include <utility>
#include <vector>

/// Why the coach plans a fact next, from the evidence.
struct FactReason {
    enum Kind {
        /// Wrong at least once in the last 7 days (`wrongThisWeek` times).
        WrongThisWeek,
        /// Its newest try, before this week, went wrong.
        WrongLastTime,
        /// Right, but much slower than the learner's usual pace.
        Slow,
        /// Secure, and its day to be checked again has come.
        CheckAgain,
        /// Never tried yet.
        New,
        /// On its way to secure: it needs more right days.
        Learning,
    };
    Kind kind = Learning;
    int wrongThisWeek = 0;
};

/// The coach's plan as the progress view shows it.
struct CoachPlan {
    /// The coach is on and has evidence enough to choose.
    bool active = false;
    /// The facts practised next, weakest first (up to five), each as (low, high); never a
    /// fact with 0 or 1, which are no practice.
    std::vector<std::pair<int, int>> nextFacts;
    /// Why each of `nextFacts` is planned, in the same order (none when not known).
    std::vector<FactReason> reasons;
    /// How many of the 45 facts of 1 to 9 (a fact and its swap as one) are secure.
    int secureFacts = 0;
    /// Each aid the coach took away that the learner works without (in the learner's words),
    /// with the local date ("YYYY-MM-DD") it was first worked without, as far back as the
    /// record's newest questions reach. Aids switched off by hand are not the coach's.
    std::vector<std::pair<std::string, std::string>> fadedAids;
};
