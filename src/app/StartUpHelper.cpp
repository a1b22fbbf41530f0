#include "app/StartUpHelper.hpp"

#include "widgets/PreloadedPictures.hpp"

#include <system_error>
#include <utility>

const std::vector<std::string>& StartUpHelper::startUpPictures() {
    static const std::vector<std::string> paths = {
        "resources/images/progTitle.png",
        "resources/images/Pommavel.png",
        "resources/images/start_button.png",
        "resources/images/go_button.png",
        "resources/images/buttons.png",
        "resources/images/settings_panel.png",
        "resources/images/settings_buttons.png",
        "resources/images/bubbles.png",
        "resources/images/about.png",
    };
    return paths;
}

StartUpHelper::StartUpHelper(std::vector<std::string> picturePaths)
    : pictures(std::move(picturePaths)) {
    try {
        worker = std::thread([this] {
            holder = std::make_unique<sf::SoundBuffer>();
            PreloadedPictures::shared().decode(pictures);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the device opens with the first sound and every picture is
        // decoded where it is loaded, as they would be anyway.
    }
}

StartUpHelper::~StartUpHelper() {
    finish();
}

void StartUpHelper::finish() {
    if (worker.joinable()) {
        worker.join();
    }
}
