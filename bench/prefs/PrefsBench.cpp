// Cost of profile reads and writes. A file-backed write waits for the disk
// (one synced log append per write), so it is measured apart from the
// in-memory store, which shows the cost of the store's own code.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs/PrefsStore.h"

namespace {

// A profile file in a fresh temporary folder, removed afterwards.
struct TempProfile {
    std::filesystem::path folder;
    wp::PrefsStore store;

    TempProfile() {
        // An empty TMPDIR counts as unset, so the folder then goes under /tmp rather than into the
        // root directory.
        const char* tmp = getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/wildpaw-bench-XXXXXX";
        // mkdtemp replaces the six X characters inside the buffer itself, so pattern must be a
        // writable string, and it holds the real folder name only after the call succeeds.
        if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
        store.Open(folder / "profile.db");
    }
    ~TempProfile() {
        // Members are destroyed after this body has run, so without this assignment the
        // file-backed store would still be in place while its folder is being deleted.
        store = wp::PrefsStore();
        // The overload with an error code reports failure through ec. The throwing one could let
        // an exception escape a destructor, which ends the program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Gives every benchmark the same starting content. The read benchmarks rely on Level and Name
// being present, and NoSuchKey must stay out of this list for the missing-key case to measure a
// miss.
void Seed(wp::PrefsStore& store) {
    // The eleven keys the game keeps, plus room for growth.
    for (const char* key : {"Level", "CurrentExp", "Upgrade", "Vitality", "Strenght", "QuestActive",
                            "Language", "Resolution", "Shadow"})
        store.SetInt(key, 1);
    store.SetFloat("Sound", 1.0f);
    store.SetString("Name", "Bolt");
}

void BM_SetIntFile(benchmark::State& state) {
    TempProfile p;
    Seed(p.store);
    int32_t v = 0;
    // The counter makes successive writes differ: the loop stores 1, 2, 3 and so on, over the 1
    // that Seed left.
    for (auto _ : state) p.store.SetInt("CurrentExp", ++v);
}
BENCHMARK(BM_SetIntFile)->Unit(benchmark::kMicrosecond);

void BM_SetStringFile(benchmark::State& state) {
    TempProfile p;
    Seed(p.store);
    const std::string names[2] = {"Companion name", "Another name"};
    int i = 0;
    // The index alternates 1, 0, 1, so each write replaces the other name and the stored text
    // changes every time.
    for (auto _ : state) p.store.SetString("Name", names[++i & 1]);
}
BENCHMARK(BM_SetStringFile)->Unit(benchmark::kMicrosecond);

void BM_GetIntFile(benchmark::State& state) {
    TempProfile p;
    Seed(p.store);
    for (auto _ : state) benchmark::DoNotOptimize(p.store.GetInt("Level"));
}
BENCHMARK(BM_GetIntFile);

void BM_GetStringFile(benchmark::State& state) {
    TempProfile p;
    Seed(p.store);
    for (auto _ : state) benchmark::DoNotOptimize(p.store.GetString("Name"));
}
BENCHMARK(BM_GetStringFile);

void BM_GetMissingFile(benchmark::State& state) {
    TempProfile p;
    Seed(p.store);
    for (auto _ : state) benchmark::DoNotOptimize(p.store.GetInt("NoSuchKey"));
}
BENCHMARK(BM_GetMissingFile);

void BM_HasKeyFile(benchmark::State& state) {
    TempProfile p;
    Seed(p.store);
    for (auto _ : state) benchmark::DoNotOptimize(p.store.HasKey("Level"));
}
BENCHMARK(BM_HasKeyFile);

void BM_SetIntMemory(benchmark::State& state) {
    // Open is not called on this store, so no profile file is behind it.
    wp::PrefsStore store;
    Seed(store);
    int32_t v = 0;
    for (auto _ : state) store.SetInt("CurrentExp", ++v);
}
BENCHMARK(BM_SetIntMemory);

void BM_GetIntMemory(benchmark::State& state) {
    wp::PrefsStore store;
    Seed(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Level"));
}
BENCHMARK(BM_GetIntMemory);

void BM_OpenFile(benchmark::State& state) {
    TempProfile p;
    Seed(p.store);
    const auto file = p.store.Path();
    for (auto _ : state) {
        // A new store for each pass makes every Open start from nothing; its construction and
        // destruction are part of the measured time. The store in p stays open on the same file
        // meanwhile.
        wp::PrefsStore other;
        benchmark::DoNotOptimize(other.Open(file));
    }
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
