#pragma once

/// Stops the sound device's mixing while the loop sleeps and starts it again when it wakes, so
/// a program that sits still spends nothing on mixing silence. It uses OpenAL Soft's pause
/// extension through the OpenAL library SFML has loaded; where that is not to be had it does
/// nothing, and the device mixes on as before.
class SoundDevicePause {
public:
    /// Pauses the current sound device; nothing when it is paused already or cannot be.
    void pause();
    /// Lets a paused device mix again; nothing when it is not paused.
    void resume();
    /// Whether the device is paused by this object.
    bool paused() const { return isPaused; }

private:
    bool isPaused = false;
};
