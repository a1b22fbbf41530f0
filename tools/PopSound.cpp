// The bubble pop: a short rising "blip" with a soft click at its start.
#include "Artwork.hpp"

#include <cmath>
#include <cstdlib>

std::vector<std::int16_t> synthesisePop(unsigned sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    const float duration = 0.14f;
    const auto count = static_cast<std::size_t>(duration * rate);
    std::vector<std::int16_t> samples(count);
    float phase = 0;
    unsigned noise = 12345u; // fixed seed: the same file on every run
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        // The pitch glides up quickly, like the skin of a bubble snapping back.
        const float frequency = 380.f + 820.f * (1 - std::exp(-t / 0.018f));
        phase += 2 * 3.14159265f * frequency / rate;
        const float attack = std::min(1.f, t / 0.002f);
        const float decay = std::exp(-t / 0.028f);
        // Fade the last few milliseconds to silence so the sound ends without a click.
        const float tail = std::min(1.f, (duration - t) / 0.01f);
        float value = std::sin(phase) * attack * decay * tail * 0.55f;
        noise = noise * 1103515245u + 12345u;
        const float white = static_cast<float>((noise >> 16) & 0x7fff) / 16384.f - 1.f;
        value += white * 0.12f * std::exp(-t / 0.0015f);
        samples[i] = static_cast<std::int16_t>(std::lround(value * 32767.f));
    }
    return samples;
}
