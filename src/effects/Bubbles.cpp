#include "effects/Bubbles.hpp"

#include "widgets/PreloadedPictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Bubbles rise from just above the logo's right-hand end.
constexpr float startX = 940;
constexpr float startY = 670;
constexpr float radius = 33.5f;
constexpr float popDelaySeconds = 0.75f;

} // namespace

Bubbles::Bubbles() : poolSize(50) {
    PreloadedPictures::loadTexture(sheetTexture, "resources/images/bubbles.png");

    // The sounds point at the buffer and the buffer at the sounds: the pool is built in
    // place once and never reallocated.
    pool.reserve(static_cast<std::size_t>(poolSize));
    for (int i = 0; i < poolSize; ++i) {
        pool.emplace_back();
        Bubble& bubble = pool.back();
        bubble.sheet = &sheetTexture;
        bubble.sound.setBuffer(popBuffer);
    }
    // Sounds bound before the load play the loaded samples.
    popBuffer.loadFromFile("resources/sounds/pop.flac");
}

bool Bubbles::spawn() {
    for (Bubble& bubble : pool) {
        if (bubble.life > 0) {
            continue;
        }
        bubble.colourIndex = std::rand() % 7;
        // Without the sheet the sprites stay untextured and draw nothing.
        if (bubble.sheet->getSize().x > 0) {
            bubble.sprite.setTexture(*bubble.sheet);
            bubble.underlay.setTexture(*bubble.sheet);
        }
        bubble.sprite.setTextureRect(sf::IntRect(bubble.colourIndex * 67, 0, 67, 67));
        bubble.underlay.setTextureRect(sf::IntRect(485, 0, 90, 90));
        bubble.x = startX;
        bubble.y = startY;
        bubble.sprite.setPosition(bubble.x, bubble.y);
        bubble.underlay.setPosition(bubble.x + bubble.underlayOffset.x,
                                    bubble.y + bubble.underlayOffset.y);
        bubble.life = static_cast<float>(std::rand() % 51 + 20) / 10.0f;
        bubble.sound.setPitch(static_cast<float>(bubble.colourIndex) * 0.25f + 0.5f);
        bubble.vx = -(static_cast<float>(std::rand() % 30 + 1) / 10.0f);
        bubble.vy = -(static_cast<float>(std::rand() % 30 + 1) / 10.0f);
        bubble.popDelay = popDelaySeconds;
        return true;
    }
    return false;
}

void Bubbles::update(float dt, sf::Vector2i mouse) {
    for (Bubble& bubble : pool) {
        if (bubble.life <= 0) {
            continue;
        }
        bubble.popDelay -= dt;
        if (bubble.popDelay <= 0) {
            const float dx = static_cast<float>(mouse.x) - (bubble.x + radius);
            const float dy = static_cast<float>(mouse.y) - (bubble.y + radius);
            if (std::sqrt(dx * dx + dy * dy) <= radius) {
                bubble.life = 0;
                bubble.sound.play();
                continue;
            }
        }
        bubble.life -= dt;
        // Motion is counted per frame, life in seconds.
        bubble.x += bubble.vx;
        bubble.y += bubble.vy;
        bubble.sprite.setPosition(bubble.x, bubble.y);
        bubble.underlay.setPosition(bubble.x + bubble.underlayOffset.x,
                                    bubble.y + bubble.underlayOffset.y);
        // A life that runs out exactly at zero pops with its sound too.
        if (bubble.life <= 0) {
            bubble.life = 0;
            bubble.sound.play();
        }
        if (bubble.x < 0 || bubble.y < 0) {
            bubble.life = 0;
            bubble.sound.play();
        }
    }
}

bool Bubbles::anyActive() const {
    return std::any_of(pool.begin(), pool.end(),
                       [](const Bubble& bubble) { return bubble.life > 0; });
}

bool Bubbles::anySounding() const {
    return std::any_of(pool.begin(), pool.end(), [](const Bubble& bubble) {
        return bubble.sound.getStatus() == sf::Sound::Playing;
    });
}

void Bubbles::draw(RenderContext& renderContext) {
    for (const Bubble& bubble : pool) {
        if (bubble.life <= 0) {
            continue;
        }
        renderContext.drawSprite(bubble.underlay);
        renderContext.drawSprite(bubble.sprite);
    }
}
