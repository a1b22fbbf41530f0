#pragma once

/// Work beside the program (the full check of the record, counting its totals, a salvage) runs
/// on threads below the window's priority: on a machine with few cores the window's own reads
/// and frames come first.
class BackgroundPriority {
public:
    /// Lowers the priority of the calling thread for the rest of its life (it cannot be raised
    /// again without privileges); false when the system refused.
    static bool lowerThisThread();
};
