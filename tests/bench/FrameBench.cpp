// Cost of one frame of the program (update, draw and display into a real 1024 x 768 window,
// no frame limit, no vertical sync) for a few typical screens, beside a bare window that only
// clears and displays. After the run a summary gives every screen's time as a multiple of the
// bare frame's, and the resident memory of a long run of the busiest screen.
//
// Run under an X server, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/bench/pommavel_bench

#include "app/Application.hpp"
#include "app/FramePresenter.hpp"
#include "settings/Settings.hpp"
#include "support/RuntimeTree.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Far below the bubbles' paths and off every widget.
const sf::Vector2i kRestingPointer(500, 760);

sf::RenderWindow* window = nullptr;

/// The program's objects as main() holds them, in a working directory of their own.
struct Program {
    testsupport::RuntimeTree tree;
    RenderContext context{window};
    Settings settings;
    std::unique_ptr<Application> app;
    // As the program presents its frames, but without a frame limit.
    FramePresenter presenter{*window, context, 0.0f, [] { window->display(); }};
    sf::Vector2i pointer = kRestingPointer;

    /// With `drawEveryFrame`, each frame is drawn whether or not it changed.
    explicit Program(bool drawEveryFrame = false) {
        settings.load();
        app = std::make_unique<Application>(context, settings, [] { return true; });
        presenter.drawEveryFrame = drawEveryFrame;
    }

    /// Puts a typed question on the worksheet; with the default aids it is set up at once.
    void ask(int first, int second) {
        Calculation& calc = app->calculation;
        calc.firstNumber = first;
        calc.secondNumber = second;
        calc.buildWorksheet();
        if (!calc.setupValid()) {
            throw std::runtime_error("the question was not set up");
        }
    }

    /// Answers the current step rightly, as a learner types it, and presses Return.
    void answerStep() {
        Calculation& calc = app->calculation;
        const bool adding = calc.mode == Calculation::Adding;
        const int answer = adding ? calc.expectedSum() : calc.expectedProduct();
        calc.entryBox.selectUnitsCell();
        calc.entryBox.typeDigit(static_cast<unsigned>(answer % 10));
        if (answer >= 10) {
            calc.entryBox.typeDigit(static_cast<unsigned>(answer / 10));
        }
        calc.returnPressed();
        if (calc.mode == Calculation::MultiplyingWrong || calc.mode == Calculation::AddingWrong) {
            throw std::runtime_error("a right answer was marked wrong");
        }
    }

    /// Starts working and answers every step; with `stopWhileAdding` it stops once
    /// `sumColumnsToWrite` columns of the sum are written.
    void workUntil(bool stopWhileAdding, int sumColumnsToWrite) {
        Calculation& calc = app->calculation;
        calc.startWorking();
        int written = 0;
        for (int guard = 0; guard < 200; ++guard) {
            if (calc.mode == Calculation::Finished) {
                return;
            }
            if (stopWhileAdding && calc.mode == Calculation::Adding &&
                written == sumColumnsToWrite) {
                return;
            }
            if (calc.mode == Calculation::Adding) {
                ++written;
            }
            answerStep();
        }
        throw std::runtime_error("the question did not come to an end");
    }

    /// Shows the settings panel with the difficulty list open.
    void openSettingsWithList() {
        app->settingsPanel.visible = true;
        app->settingsPanel.difficultyList.open = true;
    }

    /// Keeps the whole pool in the air: a bubble about to pop or leave the window starts again
    /// from the corner, so no bubble pops and none is idle.
    void keepBubblesUp() {
        Bubbles& bubbles = app->bubbles;
        while (bubbles.spawn()) {
        }
        for (Bubble& b : bubbles.pool) {
            if (b.life < 0.5f || b.x + 4 * b.vx < 0 || b.y + 4 * b.vy < 0) {
                b.x = 940;
                b.y = 670;
                b.life = 5;
            }
        }
    }

    /// One frame as main() runs it.
    void frame() {
        app->update(kFrameSeconds, pointer);
        presenter.present([this] { app->draw(context); });
    }
};

void setUpScreen(Program& p) {
    std::srand(7);
    p.ask(7, 318);
}

void addingScreen(Program& p) {
    std::srand(7);
    p.settings.highlight = 1;
    p.settings.crosscarry = 1;
    p.ask(987654, 876543);
    p.workUntil(true, 3);
    if (p.app->calculation.mode != Calculation::Adding) {
        throw std::runtime_error("not at the adding step");
    }
}

void busyScreen(Program& p) {
    std::srand(7);
    p.ask(987654, 876543);
    p.workUntil(false, 0);
    if (p.app->calculation.mode != Calculation::Finished) {
        throw std::runtime_error("not finished");
    }
    p.openSettingsWithList();
    p.keepBubblesUp();
}

void runScreen(benchmark::State& state, void (*prepare)(Program&), bool bubbles,
               bool drawEveryFrame) {
    Program p(drawEveryFrame);
    try {
        prepare(p);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // Warm the caches the program may keep (textures, glyphs) before timing.
    for (int i = 0; i < 30; ++i) {
        p.frame();
    }
    for (auto _ : state) {
        if (bubbles) {
            p.keepBubblesUp();
        }
        p.frame();
    }
}

// Each screen as the program shows it (a frame that looks like the last is not drawn again)
// and, to see what drawing itself costs, with every frame drawn.
void BM_SetUpScreen(benchmark::State& state) {
    runScreen(state, setUpScreen, false, false);
}
void BM_AddingScreen(benchmark::State& state) {
    runScreen(state, addingScreen, false, false);
}
void BM_PanelListAndBubbles(benchmark::State& state) {
    runScreen(state, busyScreen, true, false);
}
void BM_SetUpScreenDrawn(benchmark::State& state) {
    runScreen(state, setUpScreen, false, true);
}
void BM_AddingScreenDrawn(benchmark::State& state) {
    runScreen(state, addingScreen, false, true);
}
void BM_PanelListAndBubblesDrawn(benchmark::State& state) {
    runScreen(state, busyScreen, true, true);
}

void BM_BareWindow(benchmark::State& state) {
    for (int i = 0; i < 30; ++i) {
        window->clear(sf::Color(200, 200, 200, 255));
        window->display();
    }
    for (auto _ : state) {
        window->clear(sf::Color(200, 200, 200, 255));
        window->display();
    }
}

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

// Resident memory across 10,000 frames of the busiest screen, after a warm-up of 500.
void BM_ResidentMemoryOverLongRun(benchmark::State& state) {
    Program p;
    busyScreen(p);
    for (int i = 0; i < 500; ++i) {
        p.keepBubblesUp();
        p.frame();
    }
    const long before = residentKiB();
    long peak = before;
    long frames = 0;
    for (auto _ : state) {
        p.keepBubblesUp();
        p.frame();
        if (++frames % 500 == 0) {
            peak = std::max(peak, residentKiB());
        }
    }
    const long after = residentKiB();
    state.counters["rss_start_KiB"] = static_cast<double>(before);
    state.counters["rss_end_KiB"] = static_cast<double>(after);
    state.counters["rss_peak_KiB"] = static_cast<double>(std::max(peak, after));
    state.counters["rss_growth_KiB"] = static_cast<double>(after - before);
}

// With a fixed number of frames (--fixed_frames=N) every screen runs exactly N frames after
// its warm-up, which makes instruction counts (valgrind --tool=callgrind) comparable between
// runs: the difference of two counts with different N is the cost of those extra frames.
void registerScreens(long fixedFrames) {
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } screens[] = {
        {"BM_BareWindow", BM_BareWindow},
        {"BM_SetUpScreen", BM_SetUpScreen},
        {"BM_AddingScreen", BM_AddingScreen},
        {"BM_PanelListAndBubbles", BM_PanelListAndBubbles},
        {"BM_SetUpScreenDrawn", BM_SetUpScreenDrawn},
        {"BM_AddingScreenDrawn", BM_AddingScreenDrawn},
        {"BM_PanelListAndBubblesDrawn", BM_PanelListAndBubblesDrawn},
    };
    for (const auto& screen : screens) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(screen.name, screen.run);
        b->Unit(benchmark::kMicrosecond)->UseRealTime();
        if (fixedFrames > 0) {
            b->Iterations(fixedFrames);
        }
    }
    benchmark::RegisterBenchmark("BM_ResidentMemoryOverLongRun", BM_ResidentMemoryOverLongRun)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10000);
}

/// Prints the usual table and remembers each screen's time per frame for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            // With repetitions the median stands for the screen; otherwise the single run.
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") {
                continue;
            }
            const std::string name = run.run_name.function_name;
            if (aggregate || medians.count(name) == 0) {
                medians[name] = run.GetAdjustedRealTime();
            }
            if (!aggregate && name == "BM_ResidentMemoryOverLongRun") {
                memory = run.counters;
            }
        }
    }

    void printSummary() const {
        const auto bare = medians.find("BM_BareWindow");
        if (bare == medians.end() || bare->second <= 0) {
            std::printf("no bare-window time: no ratios\n");
            return;
        }
        std::printf("\nTime per frame as a multiple of the bare window's (%.1f us):\n",
                    bare->second);
        const char* const screens[][2] = {
            {"BM_SetUpScreen", "(a) set-up, 1 x 3 digits"},
            {"BM_AddingScreen", "(b) adding, 6 x 6 digits, highlight, crossed carries"},
            {"BM_PanelListAndBubbles", "(c) finished 6 x 6, settings, list open, 50 bubbles"},
            {"BM_SetUpScreenDrawn", "(a) drawn every frame"},
            {"BM_AddingScreenDrawn", "(b) drawn every frame"},
            {"BM_PanelListAndBubblesDrawn", "(c) drawn every frame"},
        };
        for (const auto& screen : screens) {
            const auto found = medians.find(screen[0]);
            if (found != medians.end()) {
                std::printf("  %-55s %8.1f us  %5.2f x\n", screen[1], found->second,
                            found->second / bare->second);
            }
        }
        if (!memory.empty()) {
            std::printf("Resident memory over 10,000 frames of (c): %.0f KiB -> %.0f KiB "
                        "(peak %.0f KiB)\n",
                        memory.at("rss_start_KiB").value, memory.at("rss_end_KiB").value,
                        memory.at("rss_peak_KiB").value);
        }
    }

private:
    std::map<std::string, double> medians;
    std::map<std::string, benchmark::Counter> memory;
};

} // namespace

int main(int argc, char** argv) {
    // Our own option, taken out before the library reads the rest.
    long fixedFrames = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--fixed_frames=", 0) == 0) {
            fixedFrames = std::atol(arg.c_str() + 15);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    registerScreens(fixedFrames);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    fonts.clear();
    fonts.emplace_back();
    if (!fonts[0].loadFromFile(testsupport::sourcePath("resources/fonts/arial.ttf"))) {
        return 1;
    }

    sf::RenderWindow frameWindow(sf::VideoMode(1024, 768), "Pommavel frame benchmark",
                                 sf::Style::Titlebar | sf::Style::Close);
    frameWindow.setFramerateLimit(0);
    frameWindow.setVerticalSyncEnabled(false);
    window = &frameWindow;

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
