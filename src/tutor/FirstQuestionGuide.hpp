#pragma once

#include "settings/Settings.hpp"
#include "widgets/RenderContext.hpp"
#include "worksheet/Calculation.hpp"
#include "worksheet/QuestionSource.hpp"
#include "worksheet/StepReport.hpp"

#include <string>
#include <vector>

/// Shows a newcomer the way through the first question: a card in the free column says in one
/// line what to do now, and an outline marks the place meant (the grid, the start button or the
/// answer box). It reads the worksheet's public state and hears its reports; it goes for good
/// after the first finished question and shows nothing while Hints is off. While it runs, the
/// questions it hands out have an adding row to show; otherwise it passes the choice on.
class FirstQuestionGuide : public StepListener, public QuestionSource {
public:
    /// What the guide points at.
    enum class Stage { None, PlaceNumbers, PressStart, TypeStep, AddColumn };

    /// The rectangle the card keeps every pixel inside (the hint card's place).
    static const sf::FloatRect area;
    /// The colour of the outline around the place meant.
    static const Colour markColour;

    /// The guide reads the worksheet and `settings->hints` live; both outlive it. It starts
    /// switched off.
    FirstQuestionGuide(const Settings* settings, const Calculation* worksheet);

    /// Switches the guide on until the next finished question ("Show me how").
    void start();
    /// Switches the guide off.
    void stop() { active = false; }
    /// Whether the guide is switched on (whatever Hints says).
    bool running() const { return active; }

    void workFinished(const WorkFinished& finished) override;

    /// Where the choice of a question goes while the guide is not running (may be null: then
    /// the level's own generator draws it).
    void passOn(QuestionSource* next) { source = next; }
    /// While the guide runs and shows: two numbers of two digits, none of them 0, so the lower
    /// one makes two rows and the question an adding row, whichever goes on top. Otherwise the
    /// choice of the source passed on to, untouched.
    bool nextQuestion(int level, int& first, int& second) override;

    /// What the guide would point at now (None when switched off or Hints is off).
    Stage stage() const;
    /// Whether the guide shows anything now.
    bool shown() const { return stage() != Stage::None; }
    /// The line for the current stage ("" when none).
    std::string sentence() const;
    /// The place the outline goes round, in layout units (empty when none).
    sf::FloatRect mark() const;
    /// Draws the card in the free column when shown; nothing otherwise.
    void drawCard(RenderContext& context);
    /// Draws the outline round the place meant when shown; nothing otherwise.
    void drawMark(RenderContext& context);

private:
    const Settings* settings;
    const Calculation* worksheet;
    QuestionSource* source = nullptr;
    bool active = false;
};
