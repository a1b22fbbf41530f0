#include "record/WriteRetry.hpp"

#include <algorithm>

void WriteRetry::succeeded(Steady::time_point now) {
    failures = 0;
    problem = Trouble::None;
    retryAt = now;
}

void WriteRetry::failed(RecordWrites::Result result, Steady::time_point now) {
    if (failures++ == 0) {
        failingSince = now;
    }
    if (result == RecordWrites::Result::Full) {
        problem = Trouble::DiskFull;
    } else if (result == RecordWrites::Result::Busy && now - failingSince >= kTellAfter) {
        problem = Trouble::Busy;
    }
    const int doublings = std::min(failures - 1, 6);
    retryAt = now + std::min(kLongestRetry, kFirstRetry * (1 << doublings));
    // A question gone from the file is written again at once, under a new row.
    if (result == RecordWrites::Result::QuestionGone) {
        retryAt = now;
    }
}
