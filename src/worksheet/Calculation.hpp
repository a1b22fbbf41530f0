#pragma once

#include "settings/Settings.hpp"
#include "widgets/Button.hpp"
#include "widgets/PictureWord.hpp"
#include "widgets/RenderContext.hpp"
#include "worksheet/Digit.hpp"
#include "worksheet/EntryBox.hpp"
#include "worksheet/OperandEntry.hpp"
#include "worksheet/QuestionSource.hpp"
#include "worksheet/StepReport.hpp"

#include <SFML/Graphics.hpp>

#include <vector>

/// Number of decimal digits of n (0 for n <= 0).
int countDigits(int n);
/// Number of non-zero decimal digits of n (0 for n <= 0).
int countNonZeroDigits(int n);

/// A cell of the worksheet grid; -1 for none.
struct GridCell {
    int row = -1;
    int column = -1;
};

/// The worksheet grid of 50 x 50 pixel cells.
struct Grid {
    unsigned rows = 1;
    unsigned columns = 1;
    float rowHeight = 50;
    float columnWidth = 50;
    float left = 200;
    float top = 100;

    /// The cell under a point; -1 for a row or column outside the grid.
    void cellAt(const sf::Vector2f& point, int& row, int& column) const;
};

/// The worksheet: the question, its column-method layout, the phases of working it and drawing.
class Calculation {
public:
    // Values of `mode`.
    static constexpr int Entry = 1;
    static constexpr int Setup = 2;
    static constexpr int Multiplying = 3;
    static constexpr int Adding = 4;
    static constexpr int Finished = 5;
    static constexpr int MultiplyingWrong = 6;
    static constexpr int AddingWrong = 7;

    RenderContext* painter;
    OperandEntry operandEntry;
    Grid grid;
    int mode;
    EntryBox entryBox;
    int firstNumber = 0;
    int secondNumber = 0;
    Label firstNumberLabel;
    Label secondNumberLabel;
    Label dragLabel;
    Label headerTimesLabel;
    Label equalsLabel;
    Label resultLabel;
    std::vector<sf::FloatRect> headerBounds;
    sf::Vector2i grabOffset;
    int dragging = 0;
    bool dragLabelVisible = false;
    bool firstPlaced = false;
    bool secondPlaced = false;
    GridCell firstCell;
    GridCell secondCell;
    Label sheetTimesLabel;
    Label plusLabel;
    Line productLine;
    Line sumLine;
    std::vector<std::vector<Digit>> partialRows;
    std::vector<CarryDigit> carries;
    std::vector<Digit> firstDigits;
    std::vector<Digit> secondDigits;
    std::vector<Digit> topDigits;
    std::vector<Digit> bottomDigits;
    std::vector<Digit> sumDigits;
    bool singleRow = false;
    int bottomIndex = 0;
    int topIndex = 0;
    int sumColumn = 0;
    int firstProductRow = 0;
    int unitsColumn = 0;
    int currentRow = 0;
    int currentColumn = 0;
    int partialIndex = 0;
    Settings* settings;
    int step = 1;
    Button startButton;
    sf::Texture startTexture;
    /// The Start button's word in languages other than English.
    PictureWord startWord{"resources/images/start_button_blank.png", &Caption::startWord,
                          &Caption::startBox, Colour(255, 255, 255, 255)};
    /// Hears what happens to the work (set by the application); none by default.
    StepListener* listener = nullptr;
    /// May choose the next generated question (set by the application); none by default.
    QuestionSource* questionSource = nullptr;
    /// Where the question on the worksheet came from.
    QuestionOrigin origin;
    /// The work on the question has begun and is neither finished nor left.
    bool workUnderWay = false;

    /// Builds the worksheet and its first generated question, in set-up mode.
    Calculation(RenderContext* renderContext, Settings* sharedSettings);
    virtual ~Calculation() = default;
    Calculation(const Calculation&) = delete;
    Calculation& operator=(const Calculation&) = delete;

    // --- Calculation.cpp: routing by mode -------------------------------------------------
    /// Every frame, with the pointer position.
    void update(sf::Vector2i mouse);
    /// Once per press of the left button.
    void mousePressed(sf::Vector2i mouse);
    /// On release of the left button.
    void mouseReleased(sf::Vector2i mouse);
    /// The Return key, in every mode.
    void returnPressed();
    /// Whether both numbers stand right-aligned in adjacent rows.
    bool setupValid() const;

    // --- CalculationQuestion.cpp ------------------------------------------------------------
    /// The next question for the current difficulty, from the question source or else drawn at
    /// random by the level's generator; builds the worksheet for it.
    void newQuestion();
    /// Back to set-up for the same question.
    void restart();
    /// Create Question: empties the worksheet for typing a new question (unfinished work is
    /// left).
    void beginTypedQuestion();
    /// The program is closing: unfinished work is reported as left.
    void abandonWork();

    // --- CalculationLayout.cpp ---------------------------------------------------------------
    /// Question line, grid size and the two numbers' cells for firstNumber and secondNumber.
    void buildWorksheet();
    /// Refills `cells` with the digits of `number`, units digit in (row, column).
    void buildDigitRow(std::vector<Digit>& cells, unsigned number, int row, int column);
    /// Places the signs, lines and start button beside a valid set-up.
    void placeSigns(const sf::Vector2f& mouse);

    // --- CalculationSetup.cpp (mode 2) -------------------------------------------------------
    /// Set-up frame: the dragged number follows the pointer; signs stand beside a valid set-up.
    void setupUpdate(sf::Vector2i mouse);
    /// Set-up press: picks a number up from the question line or the grid.
    void setupPressed(sf::Vector2i mouse);
    /// Returns false when the release ended early (no shift-zero fill afterwards).
    bool setupReleased(sf::Vector2i mouse);
    /// Return in set-up: starts working on a valid set-up.
    void setupReturn();
    /// Moves a number's cells so that its units cell lands on the point (snapped to the grid).
    void moveDigitsTo(const sf::Vector2f& point, std::vector<Digit>& cells, bool snap);
    /// Puts both numbers into the grid in the standard order.
    void autoSetup();

    // --- OperandEntry handling in mode 1 (CalculationEntry.cpp) -----------------------------
    /// Create Question frame: offers the go button once both fields hold a number.
    void entryUpdate(sf::Vector2i mouse);
    /// Create Question press: selects a field or presses the go button.
    void entryPressed(sf::Vector2i mouse);
    /// Create Question release: a click on the go button accepts the question.
    void entryReleased(sf::Vector2i mouse);
    /// Return in Create Question: to the second field, or accepts from there.
    void entryReturn();
    /// Makes the two typed numbers the question, in the order typed.
    void accept();

    // --- CalculationProgress.cpp (modes 3 to 7) ---------------------------------------------
    /// Copies the numbers into working rows and places the answer box at the units column.
    void startWorking();
    /// Moves bottomIndex past zero digits of the lower number, which get no row.
    void skipZeroDigits();
    /// Writes the current row's missing shift zeros (only while multiplying).
    void writeShiftZeros();
    /// Return while working: checks the typed step and moves on when it is right.
    void workingReturn();
    /// The carry that flows into the current step (0 at the first digit of a row or sum).
    int carryIn() const;
    /// The right result of the current multiplying step, carry included.
    int expectedProduct() const;
    /// The right result of the current column of the sum, carry included.
    int expectedSum() const;
    /// Whether the sum's current column is its last (the widest row's leading digit).
    bool lastSumColumn() const;
    /// Writes the accepted step's digit and carry into the worksheet.
    void acceptStep();
    /// Empties the box and moves it to the next step.
    void advance();
    /// Ends a partial row: starts the next one, the sum, or finishes a single-row question.
    void nextRow();
    /// Shows the product in the question line.
    void finish();
    /// Moves the answer box to (currentRow, currentColumn).
    void placeEntryBox();
    /// The current step as checked against `expected`, for the listener.
    StepChecked describeStep(int expected, bool correct) const;

    // --- CalculationDraw.cpp -----------------------------------------------------------------
    /// Draws the worksheet for the current mode.
    void draw();
};
