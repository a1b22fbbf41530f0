#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Audio.hpp>
#include <SFML/Graphics.hpp>

#include <vector>

/// One bubble of the pool; idle (neither moved nor drawn) while `life` <= 0.
struct Bubble {
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    float life = 0;
    int colourIndex = 0;
    float popDelay = 0;
    const sf::Texture* sheet = nullptr;
    sf::Sprite sprite;
    sf::Sprite underlay;
    sf::Vector2f underlayOffset{5, 0};
    sf::Sound sound;
};

/// A fixed pool of 50 bubbles released from the bottom-right corner, popping with a sound.
/// Each bubble's sound and sprites point into this object, so it is never copied.
class Bubbles {
public:
    int poolSize;
    std::vector<Bubble> pool;
    sf::Texture sheetTexture;
    sf::SoundBuffer popBuffer;

    /// Loads the picture sheet and the pop sound and builds 50 idle bubbles.
    Bubbles();
    Bubbles(const Bubbles&) = delete;
    Bubbles& operator=(const Bubbles&) = delete;

    /// Releases the first idle bubble; false, changing nothing, when all are active.
    bool spawn();
    /// Moves, ages and pops the active bubbles; `dt` in seconds, motion per frame.
    void update(float dt, sf::Vector2i mouse);
    /// Whether any bubble is in the air (and so moves from frame to frame).
    bool anyActive() const;
    /// Whether any bubble's pop still sounds.
    bool anySounding() const;
    /// Draws every active bubble: underlay, then bubble.
    void draw(RenderContext& renderContext);
};
