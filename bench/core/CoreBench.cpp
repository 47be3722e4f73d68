// Cost of the core's per-frame machinery: each-frame dispatch, scheduled calls
// and timed sequences, each with 10,000 entries.

#include <benchmark/benchmark.h>

#include "platform/core/Scene.h"

namespace {

// A component with a trivial each-frame callback.
class Ticker : public wp::Component {
    WP_COMPONENT(Ticker)
    static void Describe(wp::TypeBuilder<Ticker>& t) { t.Op("Tick", &Ticker::Tick); }
    int ticks = 0;
    void Tick() { ++ticks; }

protected:
    void OnFrame() override { ++ticks; }
};

// A component whose sequence waits one frame forever.
class Looper : public wp::Component {
    WP_COMPONENT(Looper)
    int steps = 0;
    wp::Sequence Loop() {
        for (;;) {
            ++steps;
            co_await wp::NextFrame{};
        }
    }
};

// Only the each-frame pass: frame time 0 so there is no physics step.
void BM_EachFrameDispatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    wp::Scene scene;
    for (int i = 0; i < n; ++i) scene.CreateObject("t")->AddComponent<Ticker>();
    scene.Step(0);
    for (auto _ : state) scene.Step(0);
    state.counters["ns/component"] =
        benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EachFrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 repeating calls, all due every frame: each frame fires all of them.
void BM_ScheduledCallsFired(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    wp::Scene scene;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < n; ++i) {
        auto* o = scene.CreateObject("s");
        o->SetActive(false);  // keep each-frame dispatch out of the figure
        auto* t = o->AddComponent<Ticker>();
        t->Schedule("Tick", 0, 0.02f);
        tickers.push_back(t);
    }
    for (auto _ : state) scene.Step(0.02f);
    state.counters["ns/call"] =
        benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(tickers.front()->ticks);
}
BENCHMARK(BM_ScheduledCallsFired)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 pending one-shot calls far in the future: the cost of carrying them.
void BM_ScheduledCallsPending(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    wp::Scene scene;
    for (int i = 0; i < n; ++i) {
        auto* o = scene.CreateObject("s");
        o->SetActive(false);
        o->AddComponent<Ticker>()->Schedule("Tick", 1e6f);
    }
    for (auto _ : state) scene.Step(0.02f);
}
BENCHMARK(BM_ScheduledCallsPending)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SequenceResumes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    wp::Scene scene;
    for (int i = 0; i < n; ++i) {
        auto* l = scene.CreateObject("q")->AddComponent<Looper>();
        l->StartSequence("Loop", l->Loop());
    }
    for (auto _ : state) scene.Step(0);
    state.counters["ns/resume"] =
        benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SequenceResumes)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
