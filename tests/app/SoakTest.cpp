// Random-input soak of the whole application: a long seeded stream of mouse presses, moves and
// releases, typed characters and key states, aimed mostly at the places where something
// happens, goes through the same routing as the frame loop. After every event the worksheet,
// the settings and the application must be in a consistent state; every few events everything
// is drawn. A second test runs many frames and checks that resident memory stays flat.

#include "app/Application.hpp"
#include "app/InputRouting.hpp"
#include "progress/ProgressView.hpp"
#include "progress/ScoreCard.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"
#include "worksheet/Stringify.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <exception>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define POMMAVEL_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POMMAVEL_SOAK_ASAN 1
#endif
#endif

namespace {

// The keys the worksheet listens to, and one it ignores.
const sf::Keyboard::Key kKeys[] = {
    sf::Keyboard::Return, sf::Keyboard::BackSpace, sf::Keyboard::Delete, sf::Keyboard::Left,
    sf::Keyboard::Right,  sf::Keyboard::Up,        sf::Keyboard::Down,   sf::Keyboard::Tab,
    sf::Keyboard::Space,  sf::Keyboard::Escape,
};

bool legalToggle(int value) {
    return value == 0 || value == 1;
}

std::string describe(const Settings& s) {
    std::ostringstream out;
    out << "difficulty " << s.difficulty << " autosetup " << s.autosetup << " direction "
        << s.direction << " autozeroes " << s.autozeroes << " highlight " << s.highlight
        << " crosscarry " << s.crosscarry << " inputhint " << s.inputhint << " hints " << s.hints;
    return out.str();
}

/// Resident memory of this process in KiB (VmRSS), or -1 where /proc is not there.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

/// Resident memory once the allocator has handed its free pages back to the system, so that
/// the figure follows the memory in use rather than the heap's high-water mark.
[[maybe_unused]] long liveResidentKiB() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return residentKiB();
}

/// Drives one application with random input in a fresh run-time tree.
class SoakDriver {
public:
    explicit SoakDriver(unsigned seed)
        : app(offscreen.context, settings,
              [this] {
                  ++helpRequests;
                  return true;
              }),
          random(seed) {
        std::srand(seed);
        // The course of a seed must not hang on the machine's speed: the coach and the guide
        // read every write the input made, and a step takes the frames' time, not the clock's.
        app.record.readPatienceForTesting(kWriterPatience);
        app.recordKeeper.useClock([this] { return seconds; });
    }

    /// Performs one random event as the frame loop would deliver it; returns what it did.
    std::string step() {
        std::ostringstream what;
        const int choice = pick(100);
        if (choice < 22) {
            // A frame with the pointer somewhere else; a held button is seen again.
            moveTo(target());
            what << "move to " << pointer.x << "," << pointer.y;
        } else if (choice < 36) {
            // Usually the pointer first moves there and a frame passes, as with a real hand.
            if (!buttonDown && pick(4) != 0) {
                moveTo(target());
            }
            buttonDown = true;
            what << "press at " << pointer.x << "," << pointer.y;
            sf::Event event{};
            event.type = sf::Event::MouseButtonPressed;
            event.mouseButton.button = sf::Mouse::Left;
            event.mouseButton.x = pointer.x;
            event.mouseButton.y = pointer.y;
            deliver(event);
        } else if (choice < 50) {
            // Usually where the pointer is; sometimes a release arrives without a press.
            if (pick(5) == 0) {
                moveTo(target());
            }
            buttonDown = false;
            what << "release at " << pointer.x << "," << pointer.y;
            sf::Event event{};
            event.type = sf::Event::MouseButtonReleased;
            event.mouseButton.button = pick(10) == 0 ? sf::Mouse::Right : sf::Mouse::Left;
            event.mouseButton.x = pointer.x;
            event.mouseButton.y = pointer.y;
            deliver(event);
            releasesSinceCheck = true;
        } else if (choice < 66) {
            const sf::Uint32 character = randomCharacter();
            what << "text " << character;
            sf::Event event{};
            event.type = sf::Event::TextEntered;
            event.text.unicode = character;
            deliver(event);
        } else if (choice < 84) {
            // A key press acts as its own key.
            const sf::Keyboard::Key key = kKeys[pick(10)];
            what << "key " << key;
            sf::Event event{};
            event.type = sf::Event::KeyPressed;
            event.key.code = key;
            deliver(event);
        } else if (choice < 94) {
            what << answerStep();
        } else {
            what << "frame";
            frame();
        }
        if (!app.record.flush(kWriterPatience)) {
            throw std::runtime_error("the record's writes stayed queued");
        }
        return what.str();
    }

    /// Everything that must hold between two events; an empty text when all does.
    std::string violation() const {
        std::ostringstream out;
        const Calculation& sheet = app.calculation;
        const int mode = sheet.mode;
        if (app.state != Application::Running && app.state != Application::Quitting) {
            out << "state " << app.state << "; ";
        }
        if (mode < Calculation::Entry || mode > Calculation::AddingWrong) {
            out << "mode " << mode << "; ";
        }
        if (sheet.entryBox.cursor != 0 && sheet.entryBox.cursor != 1) {
            out << "cursor " << sheet.entryBox.cursor << "; ";
        }
        if (settings.difficulty < BEGINNER || settings.difficulty > EXPERT ||
            (settings.direction != RTOL && settings.direction != LTOR) ||
            !legalToggle(settings.autosetup) || !legalToggle(settings.autozeroes) ||
            !legalToggle(settings.highlight) || !legalToggle(settings.crosscarry) ||
            !legalToggle(settings.inputhint) || !legalToggle(settings.hints)) {
            out << "settings " << describe(settings) << "; ";
        }
        const bool working = isWorkingMode(mode);
        if ((mode == Calculation::Entry || mode == Calculation::Setup) &&
            (!sheet.partialRows.empty() || !sheet.carries.empty() || !sheet.sumDigits.empty())) {
            out << "answer cells left over in mode " << mode << "; ";
        }
        if (working) {
            if (sheet.partialRows.empty() || sheet.partialIndex < 0 ||
                sheet.partialIndex >= static_cast<int>(sheet.partialRows.size())) {
                out << "partial row " << sheet.partialIndex << " of " << sheet.partialRows.size()
                    << " while working; ";
            }
            if (settings.directionChangeable) {
                out << "direction still changeable while working; ";
            }
        }
        if ((mode == Calculation::Multiplying || mode == Calculation::MultiplyingWrong) &&
            !sheet.sumDigits.empty()) {
            out << "sum digits while multiplying; ";
        }
        if (mode != Calculation::Entry && (sheet.firstNumber <= 0 || sheet.secondNumber <= 0)) {
            out << "question " << sheet.firstNumber << " x " << sheet.secondNumber << "; ";
        }
        if (mode == Calculation::Finished) {
            const long long product =
                static_cast<long long>(sheet.firstNumber) * sheet.secondNumber;
            if (sheet.resultLabel.text != std::to_string(product)) {
                out << "finished " << sheet.firstNumber << " x " << sheet.secondNumber << " = "
                    << sheet.resultLabel.text << "; ";
            }
        }
        if (sheet.operandEntry.firstValue < 0 || sheet.operandEntry.firstValue > 999999 ||
            sheet.operandEntry.secondValue < 0 || sheet.operandEntry.secondValue > 999999) {
            out << "typed question " << sheet.operandEntry.firstValue << " x "
                << sheet.operandEntry.secondValue << "; ";
        }
        if (app.aboutShown && !app.aboutClosing) {
            out << "about box shown without its closing latch; ";
        }
        return out.str();
    }

    /// After releases (the only events that change settings): the file holds the record.
    std::string fileViolation() {
        if (!releasesSinceCheck) {
            return "";
        }
        releasesSinceCheck = false;
        Settings onDisk;
        onDisk.difficulty = settings.difficulty == EXPERT ? BEGINNER : EXPERT;
        onDisk.autosetup = 1 - settings.autosetup;
        if (!onDisk.load()) {
            return "the settings file is gone";
        }
        const std::string want = describe(settings);
        const std::string got = describe(onDisk);
        return want == got ? "" : "file holds " + got + " but the record " + want;
    }

    /// Clears, draws everything and finishes the picture, as a frame does.
    void draw() {
        offscreen.clear();
        app.draw(offscreen.context);
        offscreen.texture.display();
    }

    /// The pointer moves (seen as a move event) and a frame passes.
    void moveTo(sf::Vector2i point) {
        pointer = point;
        sf::Event event{};
        event.type = sf::Event::MouseMoved;
        event.mouseMove.x = pointer.x;
        event.mouseMove.y = pointer.y;
        deliver(event);
        frame();
    }

    /// Types and works the largest question there is, 999999 x 999999, drawing every step,
    /// and fills the air with bubbles: the heaviest screens come first.
    void workLargestQuestion() {
        const auto click = [this](sf::Vector2i at) {
            moveTo(at);
            buttonDown = true;
            app.onMousePressed(at);
            frame();
            buttonDown = false;
            app.onMouseReleased(at);
        };
        click({874, 71});
        for (int field = 0; field < 2; ++field) {
            for (int digit = 0; digit < 6; ++digit) {
                routeText(app.calculation, '9');
            }
            routeKey(app.calculation, sf::Keyboard::Return);
        }
        routeKey(app.calculation, sf::Keyboard::Return);
        for (int steps = 0; steps < 400 && isWorkingMode(app.calculation.mode); ++steps) {
            answerStep();
            routeKey(app.calculation, sf::Keyboard::Return);
            frame();
            draw();
            finishDrawing();
        }
        for (int burst = 0; burst < 30; ++burst) {
            click({950, 720});
            draw();
            finishDrawing();
        }
    }

    /// Waits until the drawing is really done, as a window's buffer swap does each frame: the
    /// software renderer otherwise queues frame after frame for the off-screen target.
    void finishDrawing() {
        static const auto glFinishFunction =
            reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "glFinish"));
        if (offscreen.texture.setActive(true) && glFinishFunction != nullptr) {
            glFinishFunction();
        } else {
            offscreen.capture();
        }
    }

    /// One frame: update with the pointer.
    void frame() {
        const float dt = static_cast<float>(pick(50)) / 1000.f;
        seconds += dt;
        app.update(dt, pointer);
    }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    int helpRequests = 0;
    Application app;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    void deliver(const sf::Event& event) { routeEvent(app, event); }

    /// Presses the left button at `from`, moves there and on to `to` with a frame at each,
    /// and releases it at `to`.
    void dragWith(sf::Vector2i from, sf::Vector2i to) {
        moveTo(from);
        sf::Event event{};
        event.type = sf::Event::MouseButtonPressed;
        event.mouseButton.button = sf::Mouse::Left;
        event.mouseButton.x = from.x;
        event.mouseButton.y = from.y;
        deliver(event);
        moveTo(to);
        event.type = sf::Event::MouseButtonReleased;
        event.mouseButton.x = to.x;
        event.mouseButton.y = to.y;
        deliver(event);
        buttonDown = false;
    }

    /// A key press event, as the window delivers it.
    void pressKey(sf::Keyboard::Key key) {
        sf::Event event{};
        event.type = sf::Event::KeyPressed;
        event.key.code = key;
        deliver(event);
    }

    /// A typed character, as the window delivers it.
    void typeText(sf::Uint32 character) {
        sf::Event event{};
        event.type = sf::Event::TextEntered;
        event.text.unicode = character;
        deliver(event);
    }

    sf::Vector2i jitter(float x, float y, int spread) {
        return {static_cast<int>(x) + pick(2 * spread + 1) - spread,
                static_cast<int>(y) + pick(2 * spread + 1) - spread};
    }

    sf::Vector2i inside(const sf::FloatRect& area) {
        return jitter(area.left + area.width * static_cast<float>(pick(101)) / 100.f,
                      area.top + area.height * static_cast<float>(pick(101)) / 100.f, 1);
    }

    /// A point where something happens, or now and then anywhere (even off the window).
    sf::Vector2i target() {
        const Calculation& sheet = app.calculation;
        switch (pick(14)) {
        case 0:
        case 1: {
            const int button = pick(6);
            return jitter(791.f + 83.f * static_cast<float>(button % 3),
                          71.f + 83.f * static_cast<float>(button / 3), 30);
        }
        case 2:
            return inside({760, 335.f + 50.f * static_cast<float>(pick(6)), 100, 50});
        case 3:
            return inside({759, 290, 230, 180});
        case 4:
        case 5: {
            const Grid& grid = sheet.grid;
            return inside({grid.left, grid.top, static_cast<float>(grid.columns) * grid.columnWidth,
                           static_cast<float>(grid.rows) * grid.rowHeight});
        }
        case 6:
            if (!sheet.headerBounds.empty()) {
                return inside(sheet.headerBounds[static_cast<std::size_t>(
                    pick(static_cast<int>(sheet.headerBounds.size())))]);
            }
            return inside({0, 0, 700, 60});
        case 7:
            return inside(pick(2) == 0 ? sheet.entryBox.unitsFrame : sheet.entryBox.carryFrame);
        case 8:
            return inside({sheet.startButton.x, sheet.startButton.y, 100, 50});
        case 9:
            return inside(pick(2) == 0 ? sheet.operandEntry.firstBox
                                       : sheet.operandEntry.secondBox);
        case 10:
            return inside({sheet.operandEntry.goButton.x, sheet.operandEntry.goButton.y, 100, 50});
        case 11:
            return inside(pick(2) == 0 ? app.bubbleArea : app.aboutArea);
        case 12: {
            // The score card, and the progress view's buttons while it is open.
            if (!app.progressView.isOpen()) {
                const sf::IntRect card = ScoreCard::area;
                return inside({static_cast<float>(card.left), static_cast<float>(card.top),
                               static_cast<float>(card.width), static_cast<float>(card.height)});
            }
            return inside(pick(2) == 0 ? ProgressView::closeArea : ProgressView::exportArea);
        }
        default:
            return {pick(1200) - 80, pick(920) - 80};
        }
    }

    sf::Uint32 randomCharacter() {
        switch (pick(6)) {
        case 0:
            return static_cast<sf::Uint32>(pick(0x110000));
        case 1:
            return static_cast<sf::Uint32>(pick(128));
        default:
            return static_cast<sf::Uint32>('0' + pick(10));
        }
    }

    /// Answers the current step of the worksheet rightly (and sometimes submits it), sets a
    /// question up, or types a question, so that the stream reaches every phase.
    std::string answerStep() {
        Calculation& sheet = app.calculation;
        if (isWorkingMode(sheet.mode)) {
            const bool multiplying = sheet.mode == Calculation::Multiplying ||
                                     sheet.mode == Calculation::MultiplyingWrong;
            const int expected = multiplying ? sheet.expectedProduct() : sheet.expectedSum();
            pressKey(sf::Keyboard::Right);
            typeText(static_cast<sf::Uint32>('0' + expected % 10));
            if (expected > 9 || pick(2) == 0) {
                typeText(static_cast<sf::Uint32>('0' + expected / 10));
            } else {
                pressKey(sf::Keyboard::Delete);
            }
            if (pick(4) != 0) {
                pressKey(sf::Keyboard::Return);
            }
            return "answer " + std::to_string(expected);
        }
        if (sheet.mode == Calculation::Setup && sheet.headerBounds.size() == 2) {
            // Sets the question up as a child would: each number dragged by its middle digit
            // so that its units stand in the grid's last column, one under the other.
            const int units = static_cast<int>(sheet.grid.columns) - 1;
            const long long numbers[] = {sheet.firstNumber, sheet.secondNumber};
            for (int which = 0; which < 2; ++which) {
                const int digits = static_cast<int>(std::to_string(numbers[which]).size());
                const sf::FloatRect& header = sheet.headerBounds[static_cast<std::size_t>(which)];
                dragWith(
                    {static_cast<int>(header.left + header.width / 2),
                     static_cast<int>(header.top + header.height / 2)},
                    {static_cast<int>(sheet.grid.left +
                                      sheet.grid.columnWidth *
                                          (static_cast<float>(units - (digits - 1) / 2) + 0.5f)),
                     static_cast<int>(sheet.grid.top +
                                      sheet.grid.rowHeight * (static_cast<float>(which) + 0.5f))});
            }
            pressKey(sf::Keyboard::Return);
            return "set the question up";
        }
        if (sheet.mode == Calculation::Entry) {
            const int digits = 1 + pick(6);
            for (int i = 0; i < digits; ++i) {
                typeText(static_cast<sf::Uint32>('1' + pick(9)));
            }
            pressKey(sf::Keyboard::Return);
            return "type a number of " + std::to_string(digits) + " digits";
        }
        pressKey(sf::Keyboard::Return);
        return "return";
    }

    static constexpr std::chrono::seconds kWriterPatience{60};

    std::mt19937 random;
    /// The frames' time so far.
    double seconds = 0;
    sf::Vector2i pointer{512, 384};
    bool buttonDown = false;
    bool releasesSinceCheck = false;
};

struct SoakRun {
    unsigned seed;
    int events;
};

// Three streams; in the sanitizer build they take a few seconds each. Each must reach every
// phase (a stream that stays at the first level sees only single-row questions and no sum).
const SoakRun kRuns[] = {{20240601u, 8000}, {11u, 8000}, {123456789u, 8000}};

class SoakTest : public ::testing::TestWithParam<SoakRun> {};

} // namespace

TEST_P(SoakTest, RandomInputKeepsTheApplicationConsistent) {
    const SoakRun run = GetParam();
    SoakDriver driver(run.seed);
    std::deque<std::string> recent;
    std::vector<int> modesSeen(8, 0);
    const auto started = std::chrono::steady_clock::now();

    for (int event = 0; event < run.events; ++event) {
        std::string what;
        std::string problem;
        try {
            what = driver.step();
            if (event % 8 == 0) {
                driver.draw();
            }
            problem = driver.violation() + driver.fileViolation();
        } catch (const std::exception& error) {
            problem = std::string("exception: ") + error.what();
        }
        recent.push_back(what);
        if (recent.size() > 12) {
            recent.pop_front();
        }
        const int mode = driver.app.calculation.mode;
        if (mode >= 1 && mode <= 7) {
            ++modesSeen[static_cast<std::size_t>(mode)];
        }
        if (!problem.empty()) {
            std::string trail;
            for (const std::string& line : recent) {
                trail += "\n  " + line;
            }
            FAIL() << "seed " << run.seed << ", event " << event << ": " << problem
                   << "\nlast events:" << trail;
        }
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ostringstream modes;
    for (int mode = 1; mode <= 7; ++mode) {
        modes << " " << mode << ":" << modesSeen[static_cast<std::size_t>(mode)];
    }
    std::cout << "[ soak     ] seed " << run.seed << ": " << run.events << " events in " << seconds
              << " s; events per mode" << modes.str() << "; help requests " << driver.helpRequests
              << "\n";

    // The stream has to reach the phases it is meant to exercise, or it proves little.
    for (int mode : {Calculation::Entry, Calculation::Setup, Calculation::Multiplying,
                     Calculation::Adding, Calculation::Finished, Calculation::MultiplyingWrong}) {
        EXPECT_GT(modesSeen[static_cast<std::size_t>(mode)], 0) << "mode " << mode << " never seen";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<SoakRun>& run) {
                             return "Seed" + std::to_string(run.param.seed);
                         });

// Many frames of random input, each drawn: after a warm-up the resident memory must not keep
// growing. AddressSanitizer keeps freed memory in quarantine, so there the figure means nothing.
TEST(SoakMemoryTest, ResidentMemoryStaysFlatOverManyFrames) {
#ifdef POMMAVEL_SOAK_ASAN
    GTEST_SKIP() << "resident memory is not meaningful under AddressSanitizer";
#else
    if (residentKiB() < 0) {
        GTEST_SKIP() << "no /proc/self/status here";
    }
    constexpr int kWarmUp = 1000;
    constexpr int kFrames = 3000;
    // A leak of 1 KiB a frame would add 3 MB. The figure swings by a few MB from frame to frame
    // (the progress view, open or not, holds its texts), so the peaks of a stretch of frames
    // right after the warm-up and of the last stretch are compared.
    constexpr long kSlackKiB = 2048;
    constexpr int kStretch = 500;
    constexpr int kSampleEvery = 25;

#ifdef __GLIBC__
    // Big buffers (picture read-backs, the renderer's scenes) always come straight from the
    // system and go back to it, so they cannot leave the heap grown by fragmentation.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    SoakDriver driver(99u);
    driver.workLargestQuestion();
    ASSERT_EQ(driver.app.calculation.mode, Calculation::Finished);
    ASSERT_EQ(driver.app.calculation.resultLabel.text, "999998000001");
    long afterWarmUp = 0;
    long atEnd = 0;
    for (int frame = 0; frame < kWarmUp + kFrames; ++frame) {
        driver.step();
        driver.step();
        driver.frame();
        driver.draw();
        // As the window's buffer swap does in the program.
        driver.finishDrawing();
        ASSERT_EQ(driver.violation(), "") << "frame " << frame;
        if (frame % kSampleEvery == 0 && frame >= kWarmUp) {
            const long now = liveResidentKiB();
            if (frame < kWarmUp + kStretch) {
                afterWarmUp = std::max(afterWarmUp, now);
            } else if (frame >= kWarmUp + kFrames - kStretch) {
                atEnd = std::max(atEnd, now);
            }
        }
    }
    std::cout << "[ soak     ] peak resident memory in the " << kStretch << " frames after "
              << kWarmUp << " warm-up frames: " << afterWarmUp << " KiB, in the last " << kStretch
              << " of " << kFrames << " more: " << atEnd << " KiB\n";
    EXPECT_LE(atEnd - afterWarmUp, kSlackKiB);
#endif
}

// A frame that describes like the one last shown must look exactly like it, or skipping its
// drawing would leave a stale picture on screen. Random input reaches every screen; after each
// event the frame is described, then drawn and compared with the last.
TEST(SoakFrameTest, AFrameDescribedLikeTheLastLooksLikeIt) {
    SoakDriver driver(4242u);
    RenderContext& context = driver.offscreen.context;
    sf::Image shown;
    int alike = 0;
    int different = 0;
    std::deque<std::string> recent;
    for (int event = 0; event < 600; ++event) {
        recent.push_back(driver.step());
        if (recent.size() > 8) {
            recent.pop_front();
        }
        context.beginDescription();
        driver.app.draw(context);
        const bool differs = context.endDescription();
        driver.draw();
        const sf::Image now = driver.offscreen.texture.getTexture().copyToImage();
        if (!differs) {
            ++alike;
            const std::size_t bytes = std::size_t(now.getSize().x) * now.getSize().y * 4;
            if (std::memcmp(now.getPixelsPtr(), shown.getPixelsPtr(), bytes) != 0) {
                std::string trail;
                for (const std::string& line : recent) {
                    trail += "\n  " + line;
                }
                FAIL() << "event " << event << ": described alike but drawn differently"
                       << "\nlast events:" << trail;
            }
        } else {
            ++different;
        }
        context.markShown();
        shown = now;
    }
    std::cout << "[ soak     ] " << alike << " frames described alike, " << different
              << " differently\n";
    // Both kinds must be common, or the comparison proves little.
    EXPECT_GT(alike, 50);
    EXPECT_GT(different, 50);
}
