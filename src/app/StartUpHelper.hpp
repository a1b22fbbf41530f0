#pragma once

#include <SFML/Audio/SoundBuffer.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

/// Does the slow parts of start-up that need no window on a helper thread while the window is
/// being made: it opens the sound device (and keeps it open for the rest of the run, so that the
/// bubbles' sounds find it ready) and decodes the program's pictures into the shared
/// `PreloadedPictures`. Each takes tens of milliseconds, about as long as the rest of the
/// program's own start-up. `finish` joins the helper before anything needs its work.
class StartUpHelper {
public:
    /// The pictures the program loads at start-up or draws in its first frame.
    static const std::vector<std::string>& startUpPictures();

    /// Starts opening the sound device and decoding `pictures`.
    explicit StartUpHelper(std::vector<std::string> pictures = startUpPictures());
    /// Waits for the helper if it still runs, then lets the device close with the last sound.
    ~StartUpHelper();
    StartUpHelper(const StartUpHelper&) = delete;
    StartUpHelper& operator=(const StartUpHelper&) = delete;

    /// Waits until the device is open (or has failed to) and the pictures are decoded.
    void finish();

private:
    // Any sound object keeps the device open while it exists.
    std::unique_ptr<sf::SoundBuffer> holder;
    std::vector<std::string> pictures;
    std::thread worker;
};
