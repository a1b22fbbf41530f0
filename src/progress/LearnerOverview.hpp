#pragma once

#include "record/Learners.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

/// "Everyone at a glance": a full-window page with one row per learner (last practised, the
/// period's questions and those right first time, level, secure facts, the kinds of mistake
/// made most, a "needs help" mark) for the parent or teacher. The period (this week, 30 days,
/// all time) is chosen on the page; a click on a column's heading sorts by it, again reverses.
///
/// While open it covers the whole window and takes every press; the application asks
/// `releaseAt` (or `takeKeyAction` after a key) what was chosen and opens the chosen learner's
/// progress view, writes the overview's CSV file or closes the page. Up to `kRowsAtOnce` rows
/// fit; more scroll with the wheel, the arrow and Page keys.
class LearnerOverview {
public:
    /// One learner's line: what the record says, with the level and the coach's secure facts.
    struct Row {
        LearnerActivity activity;
        /// The learner's level as they read it ("Beginner"); empty when none is kept.
        std::string level;
        /// How many of the 45 facts are secure; negative when not known.
        int secureFacts = -1;
        /// The record's figures (every cell but the name), and the secure facts, are still
        /// being read: their cells wait until filled in.
        bool reading = false;
        bool readingSecure = false;
    };

    /// What a release clicked.
    enum Click { None = 0, CloseClicked = 1, RowClicked = 2, ExportClicked = 3, ClassClicked = 4 };

    /// The columns, left to right.
    enum Column { Name, LastPractised, Questions, RightFirstTime, Level, Secure, Mistakes, Help };
    static constexpr std::size_t kColumns = 8;

    /// Rows shown at once at the smallest row height; more scroll.
    static constexpr int kRowsAtOnce = 30;

    /// The Close button's rectangle.
    static const sf::FloatRect closeArea;
    /// The button that steps the period, and the one that saves the overview as CSV.
    static const sf::FloatRect periodArea;
    static const sf::FloatRect exportArea;
    /// The button that steps the source between this computer and the teacher's classes on the
    /// school's server (shown only when offered).
    static const sf::FloatRect classArea;
    /// Offers the classes on the school's server (the button, and the key C).
    void offerClassSource(bool offered) { classOffered = offered; }
    /// Where the headings stand (a click on one sorts by its column).
    static const sf::FloatRect headingsArea;
    /// Where the rows stand (the scroll bar at its right edge when the rows do not all fit).
    static const sf::FloatRect rowsArea;

    /// Opens on the rows, seen from the local date `today` ("YYYY-MM-DD"); scrolled to the
    /// top. Rows still being read show their names, the rest as it is filled in.
    void open(std::vector<Row> rows, const std::string& today);
    /// Fills in what was read: each of `rows` takes the place of the row of the same learner;
    /// the scrolling and the pointer's row stay.
    void fillIn(const std::vector<Row>& rows);
    /// Closes the page.
    void close();
    /// Whether the page is open.
    bool isOpen() const { return shown; }
    /// Whether the page is open with figures still being read (they show once filled in).
    bool filling() const;
    /// Draws the page over the whole window (nothing when closed).
    void draw(RenderContext& context);

    /// Marks the button or row under the pointer as hovered.
    void updateHover(sf::Vector2f mouse);
    /// A press of the left button: presses the button or row under it; a press on the scroll
    /// bar above or below its thumb scrolls a page.
    void pressAt(sf::Vector2f mouse);
    /// The release: the button or row pressed and released on, or None.
    int releaseAt(sf::Vector2f mouse);
    /// Whether the pointer is over a row (a click there opens that learner's progress).
    bool rowHovered() const { return hovered == RowClicked; }
    /// The learner of the row clicked last.
    long long chosenLearner() const { return chosen; }
    /// A turn of the mouse wheel (positive away from the user: up the list).
    void wheel(float delta);
    /// The keys of the page: Up and Down move the focus a row (Page Up and Page Down a page,
    /// Home and End to either end), Left and Right along the headings (or the buttons, when one
    /// has the focus), Tab and Shift+Tab between the rows and the buttons, P steps the period,
    /// Return acts on what has the focus and Escape closes (see takeKeyAction); false for any
    /// other key.
    bool key(sf::Keyboard::Key key, bool shift = false);
    /// What the last key asked of the application (RowClicked, ExportClicked, CloseClicked),
    /// once; None when nothing.
    int takeKeyAction();

    /// The row the keys act on (when the focus is on the rows).
    int rowFocused() const { return focusedRow; }
    /// The period the figures are shown for.
    OverviewPeriod period() const { return shownPeriod; }
    /// Shows the figures of the next period (this week, 30 days, all time, again this week).
    void stepPeriod();
    /// Sorts the rows by the column; the column sorted by already is reversed.
    void sortBy(Column column);
    /// The column sorted by (-1 when the rows stand as opened) and whether the order is falling.
    int sortColumn() const { return sortedBy; }
    bool sortFalling() const { return falling; }
    /// Whether row `index` needs help in the period shown (see LearnerOverviewQuery::needsHelp).
    bool needsHelp(std::size_t index) const;
    /// The overview as CSV (UTF-8, CRLF): the period and today's date stated, then a line of
    /// column names and one line per learner in the order shown, in plain words.
    std::string csv() const;
    /// Shows a short line under the title (the export's result); empty hides it.
    void showMessage(const std::string& message) { note = message; }

    /// The rows opened on.
    const std::vector<Row>& rows() const { return lines; }
    /// The first row shown, and how many are shown at once.
    int firstShown() const { return first; }
    int shownRows() const;
    /// The height of a row and the size of its text (larger when fewer learners).
    float rowHeight() const { return pitch; }
    unsigned textSize() const { return size; }
    /// The rectangle of row `index` as it stands now; empty when scrolled out of sight.
    sf::FloatRect rowRect(std::size_t index) const;
    /// The row under the point, or -1.
    int rowAt(sf::Vector2f point) const;
    /// The left edge and width of a column.
    static sf::FloatRect columnSpan(Column column);
    /// The texts of row `index` as the learner reads them, one per column (the name in UTF-8,
    /// cut to its column when too wide; the rest Latin-1).
    std::array<std::string, kColumns> cells(std::size_t index) const;
    /// The scroll bar's track and thumb (both empty when every row fits).
    sf::FloatRect scrollTrack() const;
    sf::FloatRect scrollThumb() const;

private:
    void scrollTo(int row);
    /// The row height and the largest text size at which every cell but the name fits.
    void fitRows();
    /// Whether every cell but the names fits its column at that text size.
    bool cellsFit(unsigned textSize) const;
    void drawButton(RenderContext& context, const sf::FloatRect& area, const std::string& text,
                    int click);
    void drawFocus(RenderContext& context);
    void sortRows();
    /// The period's figures of a row.
    const PeriodActivity& periodOf(const Row& row) const;
    /// The sort key of a row in a column (larger later).
    double sortKey(const Row& row, Column column) const;
    /// Moves the row focus to `row` and scrolls it into sight.
    void focusRow(int row);
    void drawHeadings(RenderContext& context);
    void drawRow(RenderContext& context, std::size_t index);
    void drawScrollBar(RenderContext& context);

    bool shown = false;
    bool classOffered = false;
    std::vector<Row> lines;
    std::string today;
    int first = 0;
    float pitch = 22;
    unsigned size = 16;
    OverviewPeriod shownPeriod = OverviewPeriod::ThisWeek;
    int sortedBy = -1;
    bool falling = false;
    /// Where the keys act: a row, a heading or a button (0 the period's, 1 Export, 2 Close).
    enum class Focus { Row, Heading, Button };
    Focus focus = Focus::Row;
    int focusedRow = 0;
    int focusedColumn = 0;
    int focusedButton = 0;
    int keyAction = None;
    std::string note;
    /// What is pressed and hovered: a button, a row (RowClicked with its index) or nothing.
    int pressed = None;
    int pressedRow = -1;
    int hovered = None;
    int hoveredRow = -1;
    long long chosen = 0;
};
