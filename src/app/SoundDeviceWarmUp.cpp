#include "app/SoundDeviceWarmUp.hpp"

#include <system_error>

SoundDeviceWarmUp::SoundDeviceWarmUp() {
    try {
        worker = std::thread([this] { holder = std::make_unique<sf::SoundBuffer>(); });
    } catch (const std::system_error&) {
        // No thread to be had: the device opens with the first sound, as it would anyway.
    }
}

SoundDeviceWarmUp::~SoundDeviceWarmUp() {
    finish();
}

void SoundDeviceWarmUp::finish() {
    if (worker.joinable()) {
        worker.join();
    }
}
