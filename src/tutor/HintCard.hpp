#pragma once

#include "settings/Settings.hpp"
#include "tutor/Mistake.hpp"
#include "widgets/RenderContext.hpp"
#include "worksheet/StepReport.hpp"

#include <string>
#include <vector>

/// The hint card in the free column: a nudge after the first wrong try at a step, the worked
/// step with every number after the second, gone when the step is accepted or the question
/// changes; a digit left over from the try before is no wrong try, the card says how to clear
/// it. Nothing shows while the Hints setting is off.
class HintCard : public StepListener {
public:
    /// What the card holds.
    enum class Stage { Hidden, Nudge, Worked };

    /// The rectangle the card keeps every pixel inside.
    static const sf::FloatRect area;

    /// The card reads `settings->hints` live at each use; the settings outlive the card.
    explicit HintCard(const Settings* settings);

    void workStarted(const WorkStarted& started) override;
    void stepChecked(const StepChecked& step) override;
    void workFinished(const WorkFinished& finished) override;
    void workRestarted() override;
    void workAbandoned() override;
    void questionChanged() override;

    /// Draws the card inside `area` when it is shown; nothing otherwise.
    void draw(RenderContext& context);

    /// True when the card holds a hint and Hints is on.
    bool shown() const;
    /// What the card holds, whether or not Hints lets it show.
    Stage stage() const { return held; }
    /// The mistake the card is about (None when hidden).
    MistakeKind mistake() const { return kind; }
    /// The heading and the sentence the card holds ("" when hidden).
    const std::string& heading() const { return headingText; }
    const std::string& sentence() const { return sentenceText; }
    /// The sentence broken into the lines drawn inside the card (measured with the font).
    const std::vector<std::string>& lines();
    /// Words the hint held again, in the language now in use.
    void reword();

private:
    /// Forgets the hint and the wrong tries.
    void clear();

    const Settings* settings;

    Stage held = Stage::Hidden;
    MistakeKind kind = MistakeKind::None;
    StepPhase phase = StepPhase::Multiply;
    std::string headingText;
    std::string sentenceText;
    /// The step and the mistake the hint held is about, to word it again.
    StepChecked lastStep{};
    Diagnosis lastDiagnosis{};

    /// The cell of the step last tried wrongly and how many wrong tries it has had.
    int wrongRow = -1;
    int wrongColumn = -1;
    int wrongTries = 0;

    /// The sentence as last broken into lines.
    std::string wrappedText;
    std::vector<std::string> wrapped;
};
