#pragma once

#include <string>

/// The UUIDs the outbox gives its questions and their steps, as lower-case text
/// ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"), so the school's server knows a row sent twice.
class OutboxUuid {
public:
    /// A random UUID (version 4) for a question going into the outbox; empty when the system
    /// gave no random bytes.
    static std::string random();
    /// The UUID of the step at `ordinal` (0 for the first) of the question with UUID
    /// `questionUuid`: SHA-1 over the question's UUID and the ordinal (version 5), the same on
    /// every call.
    static std::string forStep(const std::string& questionUuid, int ordinal);
    /// True when `text` is a UUID written as above.
    static bool wellFormed(const std::string& text);
};
