#pragma once

#include "settings/Settings.hpp"
#include "widgets/RenderContext.hpp"
#include "worksheet/StepReport.hpp"

#include <SFML/Audio.hpp>
#include <SFML/Graphics.hpp>

#include <string>
#include <vector>

/// "Well done!" in the free column when a question is finished: the question with its product
/// and a short chime, while the score card above grows the new star. It goes at the next
/// command or when the question changes; nothing shows (or sounds) while Hints is off.
class FinishCard : public StepListener {
public:
    /// The rectangle the card keeps every pixel inside: the top of the hint card's place.
    static const sf::FloatRect area;
    /// Seconds the card takes to open to its full height.
    static constexpr float openSeconds = 0.25f;

    /// The card reads `settings->hints` live at each use; the settings outlive the card. The
    /// chime is read from resources/sounds/chime.flac (the card stays silent without it).
    explicit FinishCard(const Settings* settings);
    FinishCard(const FinishCard&) = delete;
    FinishCard& operator=(const FinishCard&) = delete;

    void workStarted(const WorkStarted& started) override;
    void workFinished(const WorkFinished& finished) override;
    void workRestarted() override;
    void workAbandoned() override;
    void questionChanged() override;

    /// Takes the card away (a command was given).
    void hide();
    /// Once per frame; `dt` in seconds. Only the card's opening moves.
    void update(float dt);
    /// Draws the card inside `area` while it shows.
    void draw(RenderContext& context);

    /// Whether the card holds a finished question and Hints is on.
    bool shown() const;
    /// The question with its product, as written on the card ("23 × 45 = 1035").
    const std::string& sum() const { return sumText; }
    /// The sum as drawn: its lines (one, or the question and its product when one line would
    /// not fit) and their text size, the largest that fits inside the card.
    struct SumLines {
        std::vector<std::string> lines;
        unsigned size = 0;
    };
    SumLines sumLines() const;
    /// The widest a line of the sum may be.
    static float sumRoom();
    /// How far the card has opened, 0 to 1.
    float openShare() const;
    /// Whether the card is still opening or its chime still sounds.
    bool animating() const;
    /// How many times the chime was started.
    int chimes() const { return chimesPlayed; }

private:
    const Settings* settings;
    bool held = false;
    int first = 0;
    int second = 0;
    std::string sumText;
    /// The sum broken before its product: "23 × 45 =" and "1035".
    std::string questionText;
    std::string productText;
    float age = openSeconds;
    int chimesPlayed = 0;
    sf::SoundBuffer chimeBuffer;
    sf::Sound chime;
};
