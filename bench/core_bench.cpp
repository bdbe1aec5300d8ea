// The runtime core's per-frame costs, each measured beside the floor it cannot beat: the same work
// done by hand with plain virtual calls, plain coroutine resumes and a plain timer heap. The
// figure that matters is the ratio of each pair, printed after the table (from the medians when
// the run has repetitions):
//
//     core_bench --benchmark_repetitions=5 --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace hh {
namespace {

constexpr int kCount = 10000;
constexpr double kFrameSeconds = 1.0 / 60.0;

// Waits of 50 to 149 ms: at 60 frames a second each routine is due every three to nine frames,
// so about a sixth of them resume in any one frame, never all in the same one.
float StaggeredWaitSeconds(int i) {
    return 0.05f + 0.001f * static_cast<float>(i % 100);
}

// ---------------------------------------------------------------------------------------------
// Update: one frame of 10,000 components against 10,000 virtual calls

class TickByOne : public Component {
public:
    void Update() override { ticks += 1; }
    int ticks = 0;
};
class TickByTwo : public Component {
public:
    void Update() override { ticks += 2; }
    int ticks = 0;
};
class TickByThree : public Component {
public:
    void Update() override { ticks += 3; }
    int ticks = 0;
};

// The three types alternate, as components of different types do in a scene's update order; the
// floor's list alternates the same way, so both pay the same for calls that change target.
void BM_UpdateFrame(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < kCount; ++i) {
        SceneObject& o = runtime.CreateObject("Ticker");
        switch (i % 3) {
            case 0:
                o.AddComponent<TickByOne>();
                break;
            case 1:
                o.AddComponent<TickByTwo>();
                break;
            default:
                o.AddComponent<TickByThree>();
                break;
        }
    }
    runtime.Frame(kFrameSeconds);  // runs the Starts, which puts the components in the update list
    for (auto _ : state) runtime.Frame(kFrameSeconds);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UpdateFrame)->Unit(benchmark::kMicrosecond);

struct FloorTicker {
    virtual ~FloorTicker() = default;
    virtual void Update() = 0;
};
struct FloorTickByOne : FloorTicker {
    void Update() override { ticks += 1; }
    int ticks = 0;
};
struct FloorTickByTwo : FloorTicker {
    void Update() override { ticks += 2; }
    int ticks = 0;
};
struct FloorTickByThree : FloorTicker {
    void Update() override { ticks += 3; }
    int ticks = 0;
};

void BM_UpdateFloorVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<FloorTicker>> owned;
    std::vector<FloorTicker*> tickers;
    for (int i = 0; i < kCount; ++i) {
        switch (i % 3) {
            case 0:
                owned.push_back(std::make_unique<FloorTickByOne>());
                break;
            case 1:
                owned.push_back(std::make_unique<FloorTickByTwo>());
                break;
            default:
                owned.push_back(std::make_unique<FloorTickByThree>());
                break;
        }
        tickers.push_back(owned.back().get());
    }
    for (auto _ : state) {
        // The compiler must not learn which types the list holds, or it could call them directly.
        benchmark::DoNotOptimize(tickers.data());
        for (FloorTicker* t : tickers) t->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UpdateFloorVirtualCalls)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// The floor's coroutines: the least a coroutine type can be

struct BareTask {
    struct promise_type {
        BareTask get_return_object() {
            return BareTask{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

// Owns the handles so that each benchmark's coroutines end with it.
struct BareTasks {
    std::vector<std::coroutine_handle<>> handles;
    ~BareTasks() {
        for (auto h : handles) h.destroy();
    }
};

// ---------------------------------------------------------------------------------------------
// Next frame: 10,000 routines each resuming every frame against 10,000 bare resumes

class RoutineHost : public Component {};

Routine CountEveryFrame(int& counter) {
    for (;;) {
        ++counter;
        co_await NextFrame();
    }
}

void BM_NextFrameRoutines(benchmark::State& state) {
    Runtime runtime;
    auto* host = runtime.CreateObject("Host").AddComponent<RoutineHost>();
    std::vector<int> counters(kCount);
    for (int i = 0; i < kCount; ++i) host->StartRoutine(CountEveryFrame(counters[i]));
    for (auto _ : state) runtime.Frame(kFrameSeconds);
    if (counters.front() != counters.back()) state.SkipWithError("not every routine resumed each frame");
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_NextFrameRoutines)->Unit(benchmark::kMicrosecond);

BareTask BareCountEveryResume(int& counter) {
    for (;;) {
        ++counter;
        co_await std::suspend_always{};
    }
}

void BM_NextFrameFloorBareResumes(benchmark::State& state) {
    std::vector<int> counters(kCount);
    BareTasks tasks;
    for (int i = 0; i < kCount; ++i) {
        tasks.handles.push_back(BareCountEveryResume(counters[i]).handle);
        tasks.handles.back().resume();  // up to its first suspension, as a started routine
    }
    for (auto _ : state) {
        for (auto h : tasks.handles) h.resume();
        benchmark::ClobberMemory();
    }
    if (counters.front() != counters.back()) state.SkipWithError("not every coroutine resumed");
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_NextFrameFloorBareResumes)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// Staggered waits: 10,000 routines on scaled waits against a binary-heap timer queue

Routine CountEveryWait(float seconds, int& counter) {
    for (;;) {
        ++counter;
        co_await Seconds(seconds);
    }
}

void BM_StaggeredWaitRoutines(benchmark::State& state) {
    Runtime runtime;
    auto* host = runtime.CreateObject("Host").AddComponent<RoutineHost>();
    std::vector<int> counters(kCount);
    for (int i = 0; i < kCount; ++i) host->StartRoutine(CountEveryWait(StaggeredWaitSeconds(i), counters[i]));
    long resumesBefore = 0;
    for (int c : counters) resumesBefore += c;
    for (auto _ : state) runtime.Frame(kFrameSeconds);
    long resumes = -resumesBefore;
    for (int c : counters) resumes += c;
    state.counters["resumes_per_frame"] =
        static_cast<double>(resumes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StaggeredWaitRoutines)->Unit(benchmark::kMicrosecond);

struct FloorTimers {
    struct Entry {
        double due;
        std::coroutine_handle<> handle;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const { return a.due > b.due; }
    };
    double now = 0;
    std::priority_queue<Entry, std::vector<Entry>, Later> queue;

    void Frame(double seconds) {
        now += seconds;
        // Every wait is longer than a frame, so what a resume queues is never due in this loop. A
        // wait within a microsecond of the clock counts as reached, as in the runtime, so that both
        // resume on the same frames.
        while (!queue.empty() && queue.top().due <= now + 1e-6) {
            auto h = queue.top().handle;
            queue.pop();
            h.resume();
        }
    }
};

struct FloorWait {
    FloorTimers& timers;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { timers.queue.push({timers.now + seconds, h}); }
    void await_resume() const noexcept {}
};

BareTask BareCountEveryWait(FloorTimers& timers, float seconds, int& counter) {
    for (;;) {
        ++counter;
        co_await FloorWait{timers, seconds};
    }
}

void BM_StaggeredWaitFloorTimerHeap(benchmark::State& state) {
    std::vector<int> counters(kCount);
    FloorTimers timers;
    BareTasks tasks;
    for (int i = 0; i < kCount; ++i) {
        tasks.handles.push_back(BareCountEveryWait(timers, StaggeredWaitSeconds(i), counters[i]).handle);
        tasks.handles.back().resume();
    }
    long resumesBefore = 0;
    for (int c : counters) resumesBefore += c;
    for (auto _ : state) {
        timers.Frame(kFrameSeconds);
        benchmark::ClobberMemory();
    }
    long resumes = -resumesBefore;
    for (int c : counters) resumes += c;
    state.counters["resumes_per_frame"] =
        static_cast<double>(resumes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StaggeredWaitFloorTimerHeap)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// The ratios

struct Pair {
    const char* engine;
    const char* floor;
    double goal;
};
constexpr Pair kPairs[] = {
    {"BM_UpdateFrame", "BM_UpdateFloorVirtualCalls", 2},
    {"BM_NextFrameRoutines", "BM_NextFrameFloorBareResumes", 5},
    {"BM_StaggeredWaitRoutines", "BM_StaggeredWaitFloorTimerHeap", 3},
};

// The console table, then each pair's ratio of CPU time per frame, of the medians when the run has
// repetitions. CPU time rather than wall time: the work is single-threaded, and on a busy machine
// wall time also counts the time the benchmark was not running.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration) {
                single_[name] = run.GetAdjustedCPUTime();
            } else if (run.aggregate_name == "median") {
                median_[name] = run.GetAdjustedCPUTime();
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << "\nRatio to the floor (CPU time per frame" << (median_.empty() ? "" : ", medians") << "):\n";
        for (const Pair& p : kPairs) {
            double engine = TimeOf(p.engine), floor = TimeOf(p.floor);
            if (engine <= 0 || floor <= 0) continue;
            double ratio = engine / floor;
            char line[200];
            std::snprintf(line, sizeof line, "  %-26s / %-32s %6.2fx  goal <= %.0fx  %s\n", p.engine, p.floor,
                          ratio, p.goal, ratio <= p.goal ? "met" : "MISSED");
            out << line;
        }
    }

private:
    double TimeOf(const std::string& name) const {
        if (auto it = median_.find(name); it != median_.end()) return it->second;
        if (auto it = single_.find(name); it != single_.end()) return it->second;
        return 0;
    }
    std::map<std::string, double> single_;
    std::map<std::string, double> median_;
};

}  // namespace
}  // namespace hh

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    hh::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
