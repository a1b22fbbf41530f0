#pragma once

#include <SFML/Audio/SoundBuffer.hpp>

#include <memory>
#include <thread>

/// Opens the sound device on a helper thread while the window is being made, and keeps it open
/// for the rest of the run, so that the bubbles' sounds find it ready instead of holding up the
/// start. Opening a sound device takes tens of milliseconds, about as long as the rest of the
/// program's own start-up.
class SoundDeviceWarmUp {
public:
    /// Starts opening the device.
    SoundDeviceWarmUp();
    /// Waits for the helper if it still runs, then lets the device close with the last sound.
    ~SoundDeviceWarmUp();
    SoundDeviceWarmUp(const SoundDeviceWarmUp&) = delete;
    SoundDeviceWarmUp& operator=(const SoundDeviceWarmUp&) = delete;

    /// Waits until the device is open (or has failed to open).
    void finish();

private:
    // Any sound object keeps the device open while it exists.
    std::unique_ptr<sf::SoundBuffer> holder;
    std::thread worker;
};
