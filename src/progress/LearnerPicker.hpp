#pragma once

#include "progress/JoinClassCard.hpp"
#include "record/Learners.hpp"
#include "widgets/NameField.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <map>
#include <string>
#include <vector>

/// "Who is practising?": a full-window page with a large button for each learner, in a colour
/// of their own, small Rename, Remove and Language controls under each, and buttons to add a
/// learner, to see everyone at a glance and (when a learner is already chosen) to go back. Twelve
/// learners show at a time; more are paged. Adding and renaming type the name into a name field;
/// removing asks first. The page only tells what was asked for (see Request): the application
/// carries it out with the record and gives the outcome back.
class LearnerPicker {
public:
    /// What a click or a key asks the application to do.
    struct Request {
        enum Kind {
            None,
            /// Make `learner` the one practising.
            Choose,
            /// Add a learner named `name`.
            Add,
            /// Rename `learner` to `name`.
            Rename,
            /// Removing `learner` was asked for: the application tells how many questions go
            /// with them (askRemove).
            AskRemove,
            /// Yes: remove `learner` and their questions.
            Remove,
            /// Open the overview of everyone.
            Overview,
            /// Set (or change) the grown-ups' PIN.
            SetPin,
            /// Back to practice, the learner unchanged.
            Close,
            /// Join the class with code `name` and secret word `word`, and link `learner` (the
            /// one chosen when the page opened) to the pupil.
            JoinClass,
            /// Make `name` (a language code; "" for the system's) `learner`'s language.
            ChooseLanguage,
        };
        Kind kind = None;
        long long learner = 0;
        std::string name;
        std::string word;
    };

    /// The parts of the page a click may land on.
    enum class Part {
        Nothing,
        LearnerButton,
        RenameButton,
        RemoveButton,
        AddButton,
        OverviewButton,
        BackButton,
        PinButton,
        JoinButton,
        PreviousPage,
        NextPage,
        SaveName,
        CancelName,
        Yes,
        No,
        /// A learner's Language control, under their button.
        LanguageButton,
        /// A language on the language card; the slot is its place in languageChoices().
        LanguageOption,
        /// The language card's Cancel.
        CancelLanguage,
    };
    /// A part and, for the controls of one learner, the learner's place on the page.
    struct Target {
        Part part = Part::Nothing;
        int slot = -1;
        bool operator==(const Target& other) const {
            return part == other.part && slot == other.slot;
        }
    };

    /// Learners on one page.
    static constexpr int kPerPage = 12;

    LearnerPicker();

    /// Opens the page on the learners' list, at the page of `current`; with `closable` a Back
    /// button (and Escape) returns to practice without choosing.
    void open(const std::vector<Learner>& learners, long long current, bool closable);
    /// Closes the page.
    void close();
    /// Whether the page shows (it then takes all input).
    bool isOpen() const { return opened; }
    /// Shows these learners (after adding, renaming or removing) on the list.
    void showLearners(const std::vector<Learner>& learners);
    /// Asks whether to remove `learner`, naming them and their `questions`; with `hold`, Yes
    /// must be held down for kHoldSeconds (no PIN guards the removal).
    void askRemove(long long learner, int questions, bool hold = false);
    /// Seconds Yes is held to remove a learner when no PIN is set.
    static constexpr float kHoldSeconds = 2.0f;
    /// The time passed, in seconds, and whether the button or key that began holding Yes is
    /// still down: Remove once the hold is long enough; letting go early cancels it.
    Request tick(float seconds, bool stillHeld);
    /// How much of the hold is done, from 0 to 1 (0 when none is under way).
    float holdShare() const { return holding ? heldFor / kHoldSeconds : 0.0f; }
    /// Keeps the name field open with the record's reason for refusing the name.
    void refuseName(LearnerChange change);
    /// A short message under the list (e.g. a removal that could not be done).
    void showMessage(const std::string& text);

    /// Offers "Join a class" (only where the school's server is set up on the computer).
    void offerJoin(bool offered) { joinOffered = offered; }
    /// The class joining is under way, or over with `message` (see JoinClassCard).
    void showJoining() { joinCard.showJoining(); }
    void showJoinOutcome(const std::string& message, bool joined) {
        joinCard.showOutcome(message, joined);
    }
    /// The card of "Join a class".
    const JoinClassCard& joinClassCard() const { return joinCard; }
    /// The class (its name) of each learner linked to a pupil, told under their name.
    void showClasses(std::map<long long, std::string> classes) { classOf = std::move(classes); }
    /// Offers these language codes ("en" first), each by its own name, after the system's
    /// choice; with none offered the tiles have no Language control.
    void offerLanguages(std::vector<std::string> codes) { offeredLanguages = std::move(codes); }
    /// The language each learner chose (a missing learner or "" is the system's): the card
    /// marks it.
    void showLanguages(std::map<long long, std::string> byLearner) {
        languageOf = std::move(byLearner);
    }
    /// What the language card offers, in order: "" (the system's), then the offered codes.
    std::vector<std::string> languageChoices() const;
    /// Whether the language card shows, and the learner it is for.
    bool choosingLanguage() const { return mode == Mode::Language; }

    /// Follows the pointer: the part under it lights.
    void updateHover(sf::Vector2f mouse);
    /// A press of the left button: remembers the part under it.
    void pressAt(sf::Vector2f mouse);
    /// The release: a click when it is on the part pressed.
    Request releaseAt(sf::Vector2f mouse);
    /// A typed character, for the name field.
    void type(sf::Uint32 unicode);
    /// A key press with Shift's state. On the list the arrows move between the learners' tiles
    /// and Tab/Shift+Tab through every control; on a card Tab moves between the field and the
    /// buttons. Return presses what the focus marks (the name field saves); Escape is No while
    /// asking, Cancel while naming and Back on a closable list.
    Request pressKey(sf::Keyboard::Key key, bool shift = false);
    /// The part the keys act on: the tile of the learner chosen last when the page opens.
    const Target& focus() const { return focused; }
    /// Whether the ring shows round the focus: from the first key that moves it, or at once
    /// after showFocus().
    bool focusShown() const { return ringShown; }
    /// Shows the ring from now on (the page came up by itself, not from a click).
    void showFocus() { ringShown = true; }

    /// Draws the page over the whole window.
    void draw(RenderContext& context);

    /// The part at a point, as the page stands now.
    Target targetAt(sf::Vector2f point) const;
    /// The rectangle of a part (empty for one not shown).
    sf::FloatRect rectOf(const Target& target) const;
    /// The learners on the page shown, in order.
    std::vector<Learner> learnersShown() const;
    /// Index of the page shown and how many there are.
    int page() const { return pageIndex; }
    int pages() const;
    /// Whether the name field is open, and its text.
    bool naming() const { return mode == Mode::Naming; }
    const NameField& nameField() const { return field; }
    /// Whether the removal question shows, and its words.
    bool askingRemove() const { return mode == Mode::Confirming; }
    const std::string& question() const { return questionText; }
    /// The message shown (the name refused, the removal failed); empty when none.
    const std::string& message() const { return messageText; }

    /// The learner's own colour, the same for an id every time.
    static Colour colourOf(long long learner);
    /// What the learner is told when a name is refused.
    static std::string refusalWords(LearnerChange change);
    /// The removal question for `name` (UTF-8) with `questions` questions.
    static std::string removeQuestion(const std::string& name, int questions);

private:
    enum class Mode { List, Naming, Confirming, Language };

    /// The parts the keys reach, in Tab's order, as the page stands now.
    std::vector<Target> focusOrder() const;
    /// Moves the focus `step` places along focusOrder (round it).
    void moveFocus(int step);
    /// Moves the focus between the tiles by an arrow key.
    void moveAmongTiles(sf::Keyboard::Key key);
    /// The focus on the tile of `learner` (the first tile when not on this page).
    void focusLearner(long long learner);
    /// What the join card's request asks of the application.
    Request joinRequest(JoinClassCard::Request asked);
    /// The keys of a card (naming or asking).
    Request cardKey(sf::Keyboard::Key key, bool shift);
    /// What a click on the part does; `learner` is the part's learner, if any.
    Request carryOutClick(const Target& target, const Learner* learner);
    /// The slot's learner, or null when the slot is empty on this page.
    const Learner* learnerAt(int slot) const;
    void drawList(RenderContext& context);
    void drawNaming(RenderContext& context);
    void drawConfirming(RenderContext& context);
    void drawLanguages(RenderContext& context);
    /// The language card's rectangle (its height follows the number of languages).
    sf::FloatRect languageCard() const;
    /// The language chosen for `learner` ("" for the system's).
    std::string languageOfLearner(long long learner) const;
    /// A learner's button with the name: smaller for a long name, in two lines for one too
    /// long for a line.
    void drawName(RenderContext& context, int slot, const Learner& learner);
    void drawButton(RenderContext& context, const Target& target, const std::string& text,
                    const Colour& fill, const Colour& ink, unsigned size);

    bool opened = false;
    bool canClose = false;
    /// The learner chosen when the page opened: the one a join links.
    long long chosen = 0;
    bool joinOffered = false;
    JoinClassCard joinCard;
    std::map<long long, std::string> classOf;
    std::vector<std::string> offeredLanguages;
    std::map<long long, std::string> languageOf;
    Mode mode = Mode::List;
    std::vector<Learner> all;
    int pageIndex = 0;
    /// The learner renamed (0 while adding), asked about, or choosing a language.
    long long subject = 0;
    /// The questions that go with the learner asked about.
    int subjectQuestions = 0;
    NameField field;
    std::string questionText;
    std::string messageText;
    Target hovered;
    Target pressed;
    Target focused;
    bool ringShown = false;
    /// Yes must be held (see askRemove), is being held, and for how long.
    bool holdNeeded = false;
    bool holding = false;
    float heldFor = 0;
};
