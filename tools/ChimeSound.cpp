// The chime of a finished question: two bright notes, the second a fifth above the first,
// each with a soft bell overtone and a long, gentle fade.
#include "Artwork.hpp"

#include <algorithm>
#include <cmath>

std::vector<std::int16_t> synthesiseChime(unsigned sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    const float duration = 0.9f;
    const auto count = static_cast<std::size_t>(duration * rate);
    std::vector<std::int16_t> samples(count);
    struct Note {
        float start;
        float frequency;
    };
    // C6 then G6.
    const Note notes[] = {{0.0f, 1046.5f}, {0.12f, 1568.0f}};
    const float twoPi = 2 * 3.14159265f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        float value = 0;
        for (const Note& note : notes) {
            const float local = t - note.start;
            if (local < 0) {
                continue;
            }
            const float attack = std::min(1.f, local / 0.004f);
            const float decay = std::exp(-local / 0.22f);
            // The overtone of a small bell, a little under three times the note, dies sooner.
            const float tone =
                std::sin(twoPi * note.frequency * local) +
                0.3f * std::sin(twoPi * note.frequency * 2.76f * local) * std::exp(-local / 0.06f);
            value += tone * attack * decay * 0.3f;
        }
        // Fade the last few milliseconds to silence so the sound ends without a click.
        value *= std::min(1.f, (duration - t) / 0.02f);
        samples[i] =
            static_cast<std::int16_t>(std::lround(std::max(-1.f, std::min(1.f, value)) * 32767.f));
    }
    return samples;
}
