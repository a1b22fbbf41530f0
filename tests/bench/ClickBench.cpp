// Click to drawn in the program's own window: the time from a click to the end of the first
// frame that shows what it opened, through the Application's update and draw as the program's
// loop runs them (a real 1024 x 768 window, no frame limit). Measured on generated records of
// 100,000, 1,000,000 and 3,000,000 steps (see SharedRecord):
// - the progress view opened from the score card, once the program has settled, and right
//   after start while the full check and the all-time totals run beside the program (the goal
//   for both: at most 100 ms at 1 M);
// - Everyone at a glance (30 learners) opened from the learners' page: the click to the names
//   drawn, and ("filled_ms") to the frame showing every learner's figures.
// Run under an X server, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/bench/pommavel_click_bench

#include "app/Application.hpp"
#include "app/FramePresenter.hpp"
#include "bench/BenchRecords.hpp"
#include "bench/SharedRecord.hpp"
#include "settings/Settings.hpp"
#include "support/RuntimeTree.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using Steady = std::chrono::steady_clock;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kLearners = 30;

sf::RenderWindow* window = nullptr;

void oneLearner(const std::string& path, long long steps) {
    SharedRecord::write(path, steps, 1);
}

void thirtyLearners(const std::string& path, long long steps) {
    SharedRecord::write(path, steps, kLearners);
}

BenchRecords& alone() {
    static BenchRecords records("pommavel-click-bench-one", oneLearner);
    return records;
}

BenchRecords& shared() {
    static BenchRecords records("pommavel-click-bench-shared", thirtyLearners);
    return records;
}

sf::Vector2i centre(const sf::FloatRect& area) {
    return sf::Vector2i(static_cast<int>(area.left + area.width / 2),
                        static_cast<int>(area.top + area.height / 2));
}

/// The program's objects as main() holds them, on the record at `path`.
struct Program {
    testsupport::RuntimeTree tree;
    RenderContext context{window};
    Settings settings;
    std::unique_ptr<Application> app;
    FramePresenter presenter{*window, context, 0.0f, [] { window->display(); }};
    sf::Vector2i pointer{500, 760};

    explicit Program(const std::string& path) {
        settings.load();
        app = std::make_unique<Application>(
            context, settings, [] { return true; }, path);
    }

    /// One frame as main() runs it.
    void frame() {
        app->update(kFrameSeconds, pointer);
        presenter.present([this] { app->draw(context); });
    }

    /// A press and release of the left button at `at`, as the events bring them.
    void click(sf::Vector2i at) {
        pointer = at;
        app->onMousePressed(at);
        app->onMouseReleased(at);
    }

    /// Chooses the first learner on the learners' page shown at start (with several).
    void chooseFirstLearner() {
        if (app->picker.isOpen()) {
            click(centre(app->picker.rectOf({LearnerPicker::Part::LearnerButton, 0})));
        }
        frame();
    }
};

/// Lets the full check and the all-time totals that start beside the program finish.
void settle(Program& p) {
    p.app->record.waitForCheck();
    ProgressFigures totals;
    while (!p.app->record.allTimeTotals(totals)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 10; ++i) {
        p.frame();
    }
}

/// The click on the score card to the frame showing the progress view.
double openProgressView(Program& p) {
    const auto clicked = Steady::now();
    p.click(centre(sf::FloatRect(ScoreCard::area)));
    p.frame();
    const double ms = std::chrono::duration<double, std::milli>(Steady::now() - clicked).count();
    if (!p.app->progressView.isOpen()) {
        return -1;
    }
    return ms;
}

/// Milliseconds `call` takes.
template <typename Call> double timed(Call call) {
    const auto start = Steady::now();
    call();
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

void BM_ProgressViewClick(benchmark::State& state) {
    Program p(alone().withSteps(state.range(0)));
    p.chooseFirstLearner();
    settle(p);
    double frame = 0;
    for (auto _ : state) {
        const double ms = openProgressView(p);
        if (ms < 0) {
            state.SkipWithError("the progress view did not open");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        // A frame of the view already open, to tell the drawing from the reading.
        p.presenter.drawEveryFrame = true;
        frame += timed([&p] { p.frame(); });
        p.presenter.drawEveryFrame = false;
        p.app->onViewKey(sf::Keyboard::Escape);
        p.frame();
    }
    // What the click asks of the record, each on its own: the view's figures and the coach's
    // plan shown beside them.
    const double figures = timed([&p] { benchmark::DoNotOptimize(p.app->record.figures()); });
    const double plan = timed([&p] { benchmark::DoNotOptimize(p.app->coach.plan()); });
    state.counters["figures_ms"] = figures;
    state.counters["plan_ms"] = plan;
    state.counters["frame_ms"] = frame / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProgressViewClick)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

/// The first click on the score card, one frame after the program started on the record.
void BM_ProgressViewClickAtStart(benchmark::State& state) {
    const std::string& path = alone().withSteps(state.range(0));
    int ready = 0;
    for (auto _ : state) {
        auto p = std::make_unique<Program>(path);
        p->chooseFirstLearner();
        const double ms = openProgressView(*p);
        if (ms < 0) {
            state.SkipWithError("the progress view did not open");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        ready += p->app->progressView.totalsPending() ? 0 : 1;
    }
    state.counters["totals_ready"] = ready;
}
BENCHMARK(BM_ProgressViewClickAtStart)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

/// Whether every row of the open overview shows its figures.
bool overviewFilled(const Application& app) {
    return app.overview.isOpen() && !app.overview.filling();
}

/// Everyone at a glance from the learners' page: the click to the names drawn, and the frames
/// after it until every learner's figures are drawn.
void BM_OverviewClick(benchmark::State& state) {
    Program p(shared().withSteps(state.range(0)));
    settle(p);
    double filled = 0;
    for (auto _ : state) {
        // The page opens at start with several learners, and the overview closes back onto it.
        if (!p.app->picker.isOpen()) {
            state.SkipWithError("the learners' page is not open");
            return;
        }
        const auto clicked = Steady::now();
        p.click(centre(p.app->picker.rectOf({LearnerPicker::Part::OverviewButton, -1})));
        p.frame();
        const auto drawn = Steady::now();
        if (!p.app->overview.isOpen() || p.app->overview.rows().size() != kLearners) {
            state.SkipWithError("the overview did not open on every learner");
            return;
        }
        // The program's loop draws at most 60 frames a second meanwhile.
        while (!overviewFilled(*p.app)) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
            p.frame();
        }
        filled += std::chrono::duration<double, std::milli>(Steady::now() - clicked).count();
        state.SetIterationTime(std::chrono::duration<double>(drawn - clicked).count());
        p.app->onViewKey(sf::Keyboard::Escape);
        p.frame();
    }
    state.counters["filled_ms"] = filled / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverviewClick)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    fonts.clear();
    fonts.emplace_back();
    if (!fonts[0].loadFromFile(testsupport::sourcePath("resources/fonts/arial.ttf"))) {
        return 1;
    }
    sf::RenderWindow clickWindow(sf::VideoMode(1024, 768), "Pommavel click benchmark",
                                 sf::Style::Titlebar | sf::Style::Close);
    clickWindow.setFramerateLimit(0);
    clickWindow.setVerticalSyncEnabled(false);
    window = &clickWindow;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
