/*
 * Exercises the bubble pool by writing straight into its public fields and then calling spawn,
 * update or draw. A bubble is active while its life is above 0, so the tests free a slot by
 * setting life to 0 and read a pop from life reaching 0. Spawning draws from the global std::rand,
 * which is why tests that depend on the draws seed it first. Each test gets a fresh fixture and
 * with it a fresh pool. The drawing tests add an offscreen target and look at single pixels.
 */
#include "effects/Bubbles.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class BubblesTest : public ::testing::Test {
protected:
    Bubbles bubbles;

    Bubble& bubble(int index) { return bubbles.pool[static_cast<std::size_t>(index)]; }

    /// An active bubble at a chosen place and speed, past its grace period.
    Bubble& placed(float x, float y, float vx = 0, float vy = 0) {
        // Slot 0 must be idle on entry: spawn then fills it, and the lines below overwrite what it
        // drew. Tests that call this in a loop therefore set life back to 0 after each case.
        // ASSERT_TRUE cannot stand here because it returns nothing from a function that must
        // return a reference.
        EXPECT_TRUE(bubbles.spawn());
        Bubble& b = bubble(0);
        b.x = x;
        b.y = y;
        b.vx = vx;
        b.vy = vy;
        b.life = 5;
        b.popDelay = 0;
        return b;
    }

    /// Gives the pool a one-second sound of its own, so that a pop plays whatever the assets.
    void givePopSound() {
        // 44100 mono samples at 44100 a second. Pitch shortens this: the highest, 2.0 for colour
        // 6, still leaves half a second, ample for a status check right after update.
        std::vector<sf::Int16> samples(44100, 1000);
        ASSERT_TRUE(bubbles.popBuffer.loadFromSamples(samples.data(), samples.size(), 1, 44100));
    }

    int activeCount() {
        int count = 0;
        for (const Bubble& b : bubbles.pool) {
            count += b.life > 0 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(BubblesTest, StartsWithFiftyIdleBubblesBoundToThePool) {
    ASSERT_EQ(bubbles.poolSize, 50);
    ASSERT_EQ(bubbles.pool.size(), 50u);
    for (const Bubble& b : bubbles.pool) {
        EXPECT_EQ(b.life, 0.0f);
        // The bubbles hold addresses of members of this very pool object, so they are good only
        // while it stays where it is.
        EXPECT_EQ(b.sheet, &bubbles.sheetTexture);
        EXPECT_EQ(b.sound.getBuffer(), &bubbles.popBuffer);
        EXPECT_EQ(b.underlayOffset, sf::Vector2f(5, 0));
    }
}

// Draws the expected values from the same seed with the same arithmetic, then rewinds the
// generator and lets spawn draw. Exact float comparison works only while both sides compute alike,
// and swapping two draws in spawn would fail here.
TEST_F(BubblesTest, SpawnDrawsColourLifeAndSpeedsInThatOrder) {
    for (unsigned seed : {1u, 42u, 2024u, 99991u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const int c = std::rand() % 7;
        // The remainder 0 to 50 becomes 20 to 70 tenths, so a life of 2.0 to 7.0 seconds.
        const float life = static_cast<float>(std::rand() % 51 + 20) / 10.0f;
        // 1 to 30 tenths, negated: the speed is never 0 and always leads left, and by the next
        // line up.
        const float vx = -(static_cast<float>(std::rand() % 30 + 1) / 10.0f);
        const float vy = -(static_cast<float>(std::rand() % 30 + 1) / 10.0f);

        std::srand(seed);
        // Without this the second seed's bubble would go to another slot than the one checked.
        bubble(0).life = 0;
        ASSERT_TRUE(bubbles.spawn());
        const Bubble& b = bubble(0);
        EXPECT_EQ(b.colourIndex, c);
        EXPECT_EQ(b.life, life);
        EXPECT_EQ(b.vx, vx);
        EXPECT_EQ(b.vy, vy);
    }
}

TEST_F(BubblesTest, SeededBurstsStayInTheirRanges) {
    std::srand(12345);
    bool seenColour[7] = {};
    for (int n = 0; n < 400; ++n) {
        if (!bubbles.spawn()) {
            // Free the whole pool and keep drawing.
            for (Bubble& b : bubbles.pool) {
                b.life = 0;
            }
            ASSERT_TRUE(bubbles.spawn());
        }
        // Nothing calls update here, so all live bubbles must still show their values from spawn,
        // including the start position and the full grace period.
        for (const Bubble& b : bubbles.pool) {
            if (b.life <= 0) {
                continue;
            }
            // Stops the test on a bad index, because the value is used to index seenColour two
            // lines on.
            ASSERT_GE(b.colourIndex, 0);
            ASSERT_LE(b.colourIndex, 6);
            seenColour[b.colourIndex] = true;
            EXPECT_GE(b.life, 2.0f);
            EXPECT_LE(b.life, 7.0f);
            EXPECT_GE(b.vx, -3.0f);
            EXPECT_LE(b.vx, -0.1f);
            EXPECT_GE(b.vy, -3.0f);
            EXPECT_LE(b.vy, -0.1f);
            EXPECT_EQ(b.popDelay, 0.75f);
            EXPECT_EQ(b.sound.getPitch(), static_cast<float>(b.colourIndex) * 0.25f + 0.5f);
            // Seven cells of 67 pixels side by side: colour 6 starts at 402 and ends at 469, short
            // of the underlay at 485.
            EXPECT_EQ(b.sprite.getTextureRect(), sf::IntRect(67 * b.colourIndex, 0, 67, 67));
            EXPECT_EQ(b.underlay.getTextureRect(), sf::IntRect(485, 0, 90, 90));
            EXPECT_EQ(b.x, 940.0f);
            EXPECT_EQ(b.y, 670.0f);
            EXPECT_EQ(b.sprite.getPosition(), sf::Vector2f(940, 670));
            EXPECT_EQ(b.underlay.getPosition(), sf::Vector2f(945, 670));
        }
    }
    for (int c = 0; c < 7; ++c) {
        EXPECT_TRUE(seenColour[c]) << c;
    }
}

TEST_F(BubblesTest, FullPoolRefusesAndAPoppedBubbleIsReused) {
    std::srand(7);
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(bubbles.spawn()) << i;
    }
    EXPECT_EQ(activeCount(), 50);

    // A refused spawn draws no random numbers.
    std::srand(7);
    const int firstDraw = std::rand();
    std::srand(7);
    // Had the refused spawn drawn a number, the next rand would give the second value of the seed
    // and not firstDraw.
    EXPECT_FALSE(bubbles.spawn());
    EXPECT_EQ(std::rand(), firstDraw);
    EXPECT_EQ(activeCount(), 50);

    // Pop bubble 17 with the pointer; the next spawn takes its place.
    Bubble& b = bubble(17);
    b.x = 100;
    b.y = 100;
    // The other 49 keep their grace period of 0.75 s, so a step of 0.01 s can pop only this one.
    b.popDelay = 0;
    // The bubble's centre is its corner plus 33.5, here (133.5, 133.5), so the pointer is almost
    // on it.
    bubbles.update(0.01f, {133, 133});
    EXPECT_EQ(b.life, 0.0f);
    EXPECT_EQ(activeCount(), 49);
    ASSERT_TRUE(bubbles.spawn());
    EXPECT_GT(b.life, 0.0f);
    EXPECT_EQ(b.x, 940.0f);
    EXPECT_EQ(activeCount(), 50);
}

TEST_F(BubblesTest, PointerCannotPopDuringTheGracePeriod) {
    ASSERT_TRUE(bubbles.spawn());
    Bubble& b = bubble(0);
    // Standing still keeps the bubble under the pointer for all three steps. Its life is at least
    // 2 s, so running out of life cannot be what ends it after 0.75 s.
    b.vx = 0;
    b.vy = 0;
    const sf::Vector2i centre(973, 703);
    bubbles.update(0.5f, centre);
    EXPECT_GT(b.life, 0.0f);
    bubbles.update(0.2f, centre);
    EXPECT_GT(b.life, 0.0f);
    bubbles.update(0.05f, centre); // 0.75 s have passed
    EXPECT_EQ(b.life, 0.0f);
}

TEST_F(BubblesTest, PointerPopsWithinTheRadiusOfTheCentre) {
    struct Case {
        sf::Vector2i mouse;
        bool pops;
    };
    // The bubble's centre is at (133.5, 134).
    const Case cases[] = {
        {{133, 134}, true},  {{167, 134}, true}, // 33.5 to the right
        {{168, 134}, false}, {{100, 134}, true}, // 33.5 to the left
        {{99, 134}, false},  {{133, 167}, true},
        {{133, 168}, false}, {{156, 158}, true}, // 32.9 on the diagonal
        {{157, 158}, false},                     // 33.6 on the diagonal
        {{0, 0}, false},
    };
    givePopSound();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouse.x << ", " << c.mouse.y);
        // The half in y puts the centre on a whole pixel row, 100.5 + 33.5 = 134. Hits at a
        // distance of exactly 33.5 count, while 33.6 on the diagonal misses, which a square test
        // area would let through.
        Bubble& b = placed(100, 100.5f, -1, -1);
        // The slot is reused and the last case's pop may still be sounding, which would pass for a
        // new one.
        b.sound.stop();
        bubbles.update(0.01f, c.mouse);
        EXPECT_EQ(b.life <= 0, c.pops);
        EXPECT_EQ(b.sound.getStatus() == sf::Sound::Playing, c.pops);
        // A popped bubble does not move in the frame it pops.
        EXPECT_EQ(b.x, c.pops ? 100.0f : 99.0f);
        b.life = 0;
    }
}

TEST_F(BubblesTest, LeavingAcrossTheLeftOrTopEdgePops) {
    struct Case {
        float x;
        float y;
        bool pops;
    };
    const Case cases[] = {
        {0.5f, 300, true},  {300, 0.5f, true}, {1.5f, 300, false},
        {300, 1.5f, false}, {1, 1, false}, // exactly 0 is still inside
    };
    givePopSound();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Bubble& b = placed(c.x, c.y, -1, -1);
        b.sound.stop();
        // The step of -1 comes before the edge test: 0.5 becomes -0.5 and pops, 1.5 becomes 0.5
        // and stays. The pointer is far from all the cases, so only an edge can pop them.
        bubbles.update(0.01f, {600, 100});
        EXPECT_EQ(b.life <= 0, c.pops);
        EXPECT_EQ(b.sound.getStatus() == sf::Sound::Playing, c.pops);
        if (c.pops) {
            EXPECT_EQ(b.life, 0.0f);
        }
        b.life = 0;
    }
}

TEST_F(BubblesTest, MotionIsPerFrameAndLifeIsInSeconds) {
    Bubble& b = placed(940, 670, -3, -1);
    b.popDelay = 0.75f;
    for (int frame = 0; frame < 60; ++frame) {
        bubbles.update(1.0f / 60.0f, {0, 767});
    }
    // Sixty frames at -3 and -1 give 940 - 180 and 670 - 60, whatever the frame time. Life falls
    // by the sum of the frame times, 5 - 1 = 4, with a tolerance for adding 1/60 up.
    EXPECT_FLOAT_EQ(b.x, 760);
    EXPECT_FLOAT_EQ(b.y, 610);
    EXPECT_NEAR(b.life, 4.0f, 1e-4f);
    EXPECT_EQ(b.sprite.getPosition(), sf::Vector2f(b.x, b.y));
    EXPECT_EQ(b.underlay.getPosition(), sf::Vector2f(b.x + 5, b.y));

    // Twice the frame time moves the same distance per frame.
    bubbles.update(0.5f, {0, 767});
    EXPECT_FLOAT_EQ(b.x, 757);
    EXPECT_NEAR(b.life, 3.5f, 1e-4f);
}

TEST_F(BubblesTest, EndOfLifePopsTheBubble) {
    givePopSound();
    Bubble& b = placed(500, 500);
    // 0.5 and 0.25 are exact in binary, so the second step lands on exactly 0.
    b.life = 0.5f;
    bubbles.update(0.25f, {0, 0});
    EXPECT_EQ(b.life, 0.25f);
    // Running out exactly at zero pops as well as running past it.
    bubbles.update(0.25f, {0, 0});
    EXPECT_EQ(b.life, 0.0f);
    EXPECT_EQ(b.sound.getStatus(), sf::Sound::Playing);
    EXPECT_EQ(activeCount(), 0);

    Bubble& again = placed(500, 500);
    again.life = 0.3f;
    again.sound.stop();
    bubbles.update(0.5f, {0, 0});
    // 0.3 - 0.5 would be below 0; a pop sets life to 0 itself.
    EXPECT_EQ(again.life, 0.0f);
    EXPECT_EQ(again.sound.getStatus(), sf::Sound::Playing);
}

TEST_F(BubblesTest, IdleBubblesAreLeftAlone) {
    Bubble& b = bubble(3);
    b.x = 10;
    // One step at this speed would take x from 10 to -10, over the left edge, if update touched
    // idle slots.
    b.vx = -20;
    b.popDelay = 0.4f;
    bubbles.update(0.1f, {10, 10});
    EXPECT_EQ(b.x, 10.0f);
    EXPECT_EQ(b.popDelay, 0.4f);
    EXPECT_EQ(b.life, 0.0f);
}

class BubblesDrawTest : public BubblesTest {
protected:
    testsupport::Offscreen screen;

    // Pixels show the pool as of the last call, so a test must render again after changing it.
    void render() {
        screen.clear();
        bubbles.draw(screen.context);
        screen.capture();
    }
};

TEST_F(BubblesDrawTest, MissingSheetDrawsNothing) {
    ASSERT_EQ(bubbles.sheetTexture.getSize().x, 0u); // the tests run away from the images
    ASSERT_TRUE(bubbles.spawn());
    render();
    // The area takes in the bubble's place, 940 to 1007 by 670 to 737, and the underlay's from x
    // 945 up to 1024. Every pixel must still be background.
    EXPECT_EQ(screen.count(sf::IntRect(930, 660, 94, 108), sf::Color(200, 200, 200), 0),
              94u * 108u);
}

TEST_F(BubblesDrawTest, UnderlayIsDrawnBeneathTheBubble) {
    // A sheet of seven blue bubbles and a red underlay.
    sf::Image sheet;
    // 575 is where the underlay ends, 485 + 90.
    sheet.create(575, 90, sf::Color::Transparent);
    for (unsigned y = 0; y < 90; ++y) {
        for (unsigned x = 0; x < 575; ++x) {
            if (x >= 485) {
                sheet.setPixel(x, y, sf::Color::Red);
            } else if (x < 469 && y < 67) {
                sheet.setPixel(x, y, sf::Color::Blue);
            }
        }
    }
    ASSERT_TRUE(bubbles.sheetTexture.loadFromImage(sheet));
    ASSERT_TRUE(bubbles.spawn());
    render();
    EXPECT_EQ(screen.pixel(960, 700), sf::Color::Blue);          // both: the bubble is on top
    // The bubble ends at x 1007 and y 737, the underlay reaches 1035 and 760, so this point lies
    // in the underlay only.
    EXPECT_EQ(screen.pixel(1015, 750), sf::Color::Red);          // the underlay alone
    EXPECT_EQ(screen.pixel(942, 740), sf::Color(200, 200, 200)); // neither

    // A popped bubble is no longer drawn.
    bubble(0).life = 0;
    render();
    EXPECT_EQ(screen.pixel(960, 700), sf::Color(200, 200, 200));
}

} // namespace
