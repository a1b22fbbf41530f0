#pragma once

#include "coach/CoachPlan.hpp"
#include "progress/Charts.hpp"
#include "record/ProgressFigures.hpp"
#include "record/RecordNoticeLog.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <string>
#include <utility>
#include <vector>

/// The full-window view of what was practised: the last 14 days, the times-table grid, the
/// kinds of mistake and the totals, with an Export and a Close button.
///
/// While open it covers the whole window and takes every press; the application asks
/// `releaseAt` what was clicked and closes the view or runs the export itself.
class ProgressView {
public:
    /// What a release clicked.
    enum Click {
        None = 0,
        CloseClicked = 1,
        ExportClicked = 2,
        ShowMeHowClicked = 3,
        EveryoneClicked = 4,
        /// The notices button: the list of notices opened or closed (the view handles it).
        NoticesClicked = 5,
        /// "and N more" under the kinds of mistake: the list of every kind and the whole plan
        /// opened or closed (the view handles it).
        MoreClicked = 6,
    };

    /// One notice as listed: when it was told, as a person says it, and what it said.
    struct NoticeItem {
        std::string when;
        std::string words;
    };

    /// A closed view.
    ProgressView();

    /// Opens on the figures (read once; nothing is read while open). Forgets an earlier
    /// export message.
    void open(const ProgressFigures& figures);
    /// Opens on the figures with the coach's plan above the totals.
    void open(const ProgressFigures& figures, const CoachPlan& plan);
    /// Opens on another learner's figures, from the overview of everyone: the title names them
    /// (`name` as typed, in UTF-8) and Close is the only button.
    void openForLearner(const ProgressFigures& figures, const std::string& name);
    /// The learner named in the title when the view shows another learner's figures; empty for
    /// the learner practising.
    const std::string& otherLearner() const { return learnerName; }
    /// Puts in the all-time totals counted after the view opened (when the figures it opened
    /// on had them not ready).
    void showTotals(const ProgressFigures& counted);
    /// Whether the view is open on figures whose all-time totals are still being counted.
    bool totalsPending() const { return shown && !figures.totalsReady; }
    /// Lists the notices told about the record's file (newest first) behind a button in the
    /// header of the learner's own view; `today` is the local date ("YYYY-MM-DD") the days are
    /// told from. No notices, no button. Opening the view forgets them.
    void showNotices(const std::vector<RecordNoticeLog::Entry>& entries, const std::string& today);
    /// The notices as listed.
    const std::vector<NoticeItem>& notices() const { return noticeItems; }
    /// Whether a list (the notices, or every kind of mistake with the whole plan) is open over
    /// the view; closes it.
    bool noticeListOpen() const { return listOpen || detailsOpen; }
    void closeNoticeList();
    /// Whether the list of every kind of mistake and the whole plan is open.
    bool moreListOpen() const { return detailsOpen; }
    /// The list's lines as drawn from its top (heading lines included), and the first shown.
    const std::vector<std::string>& moreLines() const { return detailLines; }
    std::size_t moreScroll() const { return scrolled; }
    /// How many kinds of mistake and sentences of the plan the view itself shows (the rest
    /// behind "and N more").
    std::size_t mistakesShown() const { return kinds.values.size(); }
    std::size_t planShown() const { return planCount; }
    /// How many are behind "and N more" (0: no such button).
    int moreCount() const { return hiddenCount; }
    /// Closes the view.
    void close();
    /// Whether the view is open.
    bool isOpen() const { return shown; }
    /// Draws the view over the whole window (nothing when closed).
    void draw(RenderContext& context);

    /// Marks the button under the pointer as hovered.
    void updateHover(sf::Vector2f mouse);
    /// A press of the left button; it presses the button under it, if any.
    void pressAt(sf::Vector2f mouse);
    /// The release: the button pressed and released on, or None.
    int releaseAt(sf::Vector2f mouse);
    /// A key while the view is open: Tab and Shift+Tab move the focus ring along the buttons,
    /// Return (or Space) presses the one it marks, Up/Down/PageUp/PageDown scroll an open list,
    /// Escape closes an open list, else the view. Returns what was pressed as releaseAt does
    /// (Escape on the view gives CloseClicked).
    int key(sf::Keyboard::Key key, bool shift);
    /// The button the focus ring marks (None while the view is closed).
    int focused() const { return focus; }
    /// Says where the exported files went, or that writing them failed; the bar of an export
    /// under way goes.
    void showExportResult(const std::string& message);
    /// Shows a bar of how far the export under way has come (`share` from 0 to 1) in place of
    /// the export message.
    void showExportProgress(double share);
    /// The share shown by the export's bar, or a negative number when no bar is shown.
    double exportProgress() const { return exportShare; }

    /// The buttons' rectangles.
    static const sf::FloatRect closeArea;
    static const sf::FloatRect exportArea;
    /// The "Show me how" button beside the all-time totals: shows the first question's guide.
    static const sf::FloatRect showMeHowArea;
    /// The "Everyone at a glance" button under the times-table legend: opens the overview of
    /// every learner.
    static const sf::FloatRect everyoneArea;
    /// The notices button in the header, left of Export (shown while there are notices and no
    /// export message), and the list it opens.
    static const sf::FloatRect noticesArea;
    static const sf::FloatRect noticeListArea;
    /// "and N more" on the all-time totals' heading line, shown while something did not fit.
    static const sf::FloatRect moreArea;

    /// Whether the figures hold nothing practised at all (not known while the all-time totals
    /// are being counted).
    static bool nothingPractised(const ProgressFigures& figures);
    /// The square's colour for a fact: neutral grey when untried, blue when always right,
    /// then yellow through orange to vermillion as the share of wrong tries grows.
    static Colour factColour(const FactFigures& fact);

    /// The charts as laid out for the figures opened (empty while nothing was practised).
    const charts::BarChart& dayBars() const { return days; }
    const charts::DotChart& dayDots() const { return shares; }
    const charts::GridChart& factGrid() const { return grid; }
    const charts::RowChart& mistakeRows() const { return kinds; }
    /// The scales the days are read against: counts for the bars, 0-100 % for the dots.
    const charts::ValueAxis& dayCountAxis() const { return countAxis; }
    const charts::ValueAxis& dayPercentAxis() const { return percentAxis; }
    /// Where each month's name stands under the days: the first day shown and each first day
    /// of a month, by slot.
    const std::vector<std::pair<std::size_t, std::string>>& monthStarts() const { return months; }
    /// The lines of questions finished per source, as shown under the all-time totals for
    /// the figures opened, and the size of their text: the largest that lets every source
    /// with questions fit above the window's bottom.
    struct SourceLines {
        std::vector<std::string> lines;
        unsigned size = 0;
        /// The top of the first line, and from one line's top to the next.
        float top = 0;
        float pitch = 0;
    };
    SourceLines sourceLines() const;
    /// The coach's plan shown (inactive when none).
    const CoachPlan& plan() const { return coachPlan; }
    /// The export message shown, if any.
    const std::string& exportMessage() const { return message; }

private:
    void layOut();
    void drawButton(RenderContext& context, const sf::FloatRect& area, const std::string& caption,
                    int which, unsigned size = 20);
    void drawHeader(RenderContext& context);
    void drawDays(RenderContext& context);
    void drawTables(RenderContext& context);
    void drawMistakes(RenderContext& context);
    void drawTotals(RenderContext& context);
    void drawNoticeList(RenderContext& context);
    /// Whether the notices button shows.
    bool noticesButtonShown() const;
    /// The sheet both lists are written on.
    void drawListBox(RenderContext& context) const;
    void drawMoreList(RenderContext& context);
    void drawFocus(RenderContext& context);
    /// The button under the pointer (None when none is, or it is not shown).
    int buttonAt(sf::Vector2f mouse) const;
    /// The buttons the focus ring moves along, in order, as they show now.
    std::vector<int> focusOrder() const;
    /// A button's rectangle.
    static sf::FloatRect areaOf(int button);
    /// Presses a button as a click does (the lists open and close here).
    int press(int button);
    /// The list's lines that fit it at once.
    static std::size_t moreListRoom();

    bool shown = false;
    bool empty = true;
    ProgressFigures figures;
    CoachPlan coachPlan;
    std::string learnerName;
    std::string message;
    /// How far the export under way has come; negative when none is.
    double exportShare = -1;
    int pressed = None;
    int hovered = None;
    std::vector<NoticeItem> noticeItems;
    bool listOpen = false;
    bool detailsOpen = false;
    int focus = None;
    /// Every kind of mistake (words, count) in the order listed.
    std::vector<std::pair<std::string, int>> allKinds;
    std::size_t planCount = 0;
    int hiddenCount = 0;
    std::vector<std::string> detailLines;
    std::vector<bool> detailHeadings;
    std::size_t scrolled = 0;

    charts::BarChart days;
    charts::DotChart shares;
    charts::GridChart grid;
    charts::RowChart kinds;
    charts::ValueAxis countAxis;
    charts::ValueAxis percentAxis;
    std::vector<std::pair<std::size_t, std::string>> months;
};
