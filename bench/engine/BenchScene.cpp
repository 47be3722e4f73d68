// The whole-engine benchmark: N wandering, sensing creatures, frame by frame.
// Prints one row per configuration: the median over the seeds, with the
// lowest and highest mean frame time. Run with --help for the options.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/ScaleFigures.h"
#include "bench/engine/WanderWorld.h"
#include "platform/core/Log.h"
#include "platform/physics/TriggerSensing.h"

namespace {

// One configuration to measure. The two flags steer nothing but the square the homes are drawn in;
// where neither is set, homes spread over the whole world.
struct Row {
    const char* label;
    int creatures;
    bool crowded;
    double targetMs;  // 0: none
    // Homes in a central square sized so that every count has the density of
    // 10,000 over the whole world: the spread rows pack more per area as the
    // count grows, these do not.
    bool evenDensity = false;
};

// Reads integers separated by commas and stops quietly at the first thing that is not a number:
// "100,500" gives 100 and 500, "5,x" gives 5. Empty text gives an empty list, which is how a group
// of rows is switched off, as in "--crowded=".
std::vector<int> ParseList(const char* text) {
    std::vector<int> out;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        // strtol leaves end at p when it finds no digits. Without this stop, text such as "x"
        // would never move p forward and the loop would not end.
        if (end == p) break;
        out.push_back(int(v));
        // Steps over one comma if there is one. A trailing comma is harmless: "100," lands on the
        // terminator and ends the loop.
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

// Takes its own copy because it sorts. An even count averages the two middle values, so seeds
// giving 2.0 and 3.0 yield 2.5; an empty list yields 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    if (n == 0) return 0;
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Usage() {
    std::puts(
        "bench_scene [options]\n"
        "  --seeds=1,2,3        seeds of the runs in each row\n"
        "  --spread=100,500,1000,5000   creature counts with homes over the whole world\n"
        "  --crowded=1000       creature counts with homes in the central 400 x 400\n"
        "  --even=              creature counts with homes at one density: that of 10,000 over the world\n"
        "  --warmup=500         untimed frames\n"
        "  --frames=3000        timed frames\n"
        "  --cell=20 --margin=1 trigger sensing's grid cell and search margin, world units\n"
        "  --quiet              no line per run");
}

}  // namespace

// Runs in four stages: options, an uncached mesh build, the empty world's heap, then each row once
// per seed. Tables are printed after the last run, from the collected results. A missed target is
// printed but does not change the exit code; bad options exit with 2.
int main(int argc, char** argv) {
    std::vector<int> seeds{1, 2, 3}, spread{100, 500, 1000, 5000}, crowded{1000}, even;
    int warmup = 500, frames = 3000;
    // Zero leaves trigger sensing's own cell size and margin in place, since the world assigns
    // positive values only.
    float cell = 0, margin = 0;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Gives the text after "name=", or null when the argument is something else. The '=' must
        // follow the name directly, so a bare "--cell" matches nothing and falls through to the
        // usage text. a[n] is read only after n characters matched, so it is at worst the
        // terminator.
        auto value = [a](const char* name) -> const char* {
            size_t n = std::strlen(name);
            return std::strncmp(a, name, n) == 0 && a[n] == '=' ? a + n + 1 : nullptr;
        };
        if (const char* v = value("--seeds")) seeds = ParseList(v);
        else if (const char* v = value("--spread")) spread = ParseList(v);
        else if (const char* v = value("--crowded")) crowded = ParseList(v);
        else if (const char* v = value("--even")) even = ParseList(v);
        else if (const char* v = value("--warmup")) warmup = std::atoi(v);
        else if (const char* v = value("--frames")) frames = std::atoi(v);
        else if (const char* v = value("--cell")) cell = float(std::atof(v));
        else if (const char* v = value("--margin")) margin = float(std::atof(v));
        else if (std::strcmp(a, "--quiet") == 0) quiet = true;
        else {
            // An unknown argument and --help print the same text; the exit code tells them apart.
            Usage();
            return std::strcmp(a, "--help") == 0 ? 0 : 2;
        }
    }
    // The row figures below dereference the smallest and largest mean over the seeds, so there
    // must be at least one seed. Empty count lists are fine and just add no rows.
    if (seeds.empty() || frames <= 0) {
        Usage();
        return 2;
    }

    // Frame budgets in milliseconds for particular counts. Any other count gets 0, which prints no
    // verdict: 5000 spread creatures have a budget of 3, 5000 crowded ones have none.
    auto target = [](int n, bool crowdedRow) -> double {
        if (crowdedRow) return n == 1000 ? 10 : 0;
        return n == 100 ? 0.2 : n == 1000 ? 2 : n == 5000 ? 3 : n == 10000 ? 8 : 0;
    };
    std::vector<Row> rows;
    for (int n : spread) rows.push_back({"spread", n, false, target(n, false)});
    for (int n : crowded) rows.push_back({"crowded", n, true, target(n, true)});
    for (int n : even) rows.push_back({"even", n, false, 0, true});

    // The mesh build alone, on every core, without the cache; the runs then
    // share one cache file.
    const std::string cache = WP_WANDER_NAVCACHE;
    {
        // The block ends this world before the next is made, so its destructor has put the shared
        // layer tables back before another world saves them.
        wp::WanderConfig c;
        c.creatures = 0;
        wp::WanderWorld world(c);
        std::printf("navigation mesh: %d polygons, built in %.2f s on %u threads (reported apart from the frames)\n",
                    world.NavPolys(), world.NavBuildSeconds(), std::thread::hardware_concurrency());
    }
    // The empty world's heap (terrain, mesh, services): what creatures add is measured over it.
    double emptyHeap = 0;
    {
        wp::WanderConfig c;
        c.creatures = 0;
        c.navCache = cache;
        // RunWander reads the heap between the warm-up and the timed frames, so the ten warm-up
        // frames count towards this figure and the one timed frame does not.
        emptyHeap = wp::RunWander(c, 10, 1).heapBytes;
    }
    std::printf("frames: %d untimed, then %d timed at 0.02 s; seeds:", warmup, frames);
    for (int s : seeds) std::printf(" %d", s);
    std::printf("\n\n");
    // The per-run lines go to unbuffered stderr; flushing here keeps this header ahead of them
    // when both streams share a terminal.
    std::fflush(stdout);

    // One row's figures with the seeds folded together. It is filled by position further down, so
    // a field added or moved here must be moved there too: two swapped doubles would still
    // compile.
    struct Result {
        Row row;
        double mean, meanMin, meanMax, median, p95, perCreatureUs;
        double physics, nav, components;  // shares of the frame
        double walked, reachedPer, failures, enteredPer, inside, cpuWall;
        double kbPerCreature;  // heap over the empty world's
        double cpuMs;          // process CPU time per frame: what a shared core's wall time hides
        double candidatesPer, sensingBytesPer;
        double searched, walkedPairs, checked, tested;  // trigger sensing's work per step
        int belowGround, offMesh;
    };
    std::vector<Result> results;
    // Negative means that no run has loaded the mesh from the cache yet; the first one that does
    // sets it.
    double cacheLoad = -1;
    for (const Row& row : rows) {
        // Each list gets one entry per seed and starts afresh for each row.
        std::vector<double> mean, median, p95, phys, nav, comp, walked, reached, failures, entered, inside, cpu, heap,
            cpuMs, cands, sensingBytes, searched, walkedPairs, checked, tested;
        // These are added up over the seeds, not reduced to a median, so one stray creature in a
        // single run still shows.
        int below = 0, offMesh = 0;
        for (int seed : seeds) {
            wp::WanderConfig c;
            c.creatures = row.creatures;
            c.seed = uint64_t(seed);
            c.homeSquare = row.crowded ? 400 : 0;
            // Replaces the square set above. The 4 matches the 2 units the spread homes keep from
            // each edge, so 10,000 creatures get the same square as a spread row. 2,500 get half
            // the side, thus a quarter of the area and the same density.
            if (row.evenDensity) c.homeSquare = (c.worldSize - 4) * std::sqrt(float(row.creatures) / 10000);
            c.navCache = cache;
            c.sensingCell = cell;
            c.sensingMargin = margin;
            wp::WanderRun run = wp::RunWander(c, warmup, frames);
            if (run.navFromCache && cacheLoad < 0) cacheLoad = run.navBuildSeconds;
            const wp::WanderProof& p = run.proof;
            double m = run.Mean();
            mean.push_back(m);
            median.push_back(run.Percentile(50));
            p95.push_back(run.Percentile(95));
            // Keeps the shares below from dividing by zero. They are sums over sums, so long
            // frames weigh more, and they need not add up to 100% because the frame also holds
            // work outside the three parts.
            double total = std::max(run.sum.total, 1e-12);
            phys.push_back(run.sum.physics / total);
            nav.push_back(run.sum.navigation / total);
            comp.push_back(run.sum.components / total);
            walked.push_back(p.walkedPerCreature);
            reached.push_back(double(p.reached) / std::max(row.creatures, 1));
            // A total for the run, unlike the neighbouring figures, which are per creature.
            failures.push_back(double(p.gaveUp + p.cutShort));
            entered.push_back(p.enteredPerCreature);
            inside.push_back(p.meanInside);
            cpu.push_back(run.cpuOverWall);
            heap.push_back(run.heapBytes);
            // Wall time per frame times CPU over wall gives CPU time per frame: 2 ms at a ratio of
            // 1.5 is 3 ms, more than the wall time when several threads work.
            cpuMs.push_back(m * run.cpuOverWall);
            cands.push_back(run.candidatesPerCreature);
            sensingBytes.push_back(run.sensingBytesPerCreature);
            searched.push_back(run.searchedPerStep);
            walkedPairs.push_back(run.walkedPerStep);
            checked.push_back(run.checkedPerStep);
            tested.push_back(run.testedPerStep);
            below += p.belowGround;
            offMesh += p.offMesh;
            // Progress goes to stderr so that stdout holds just the report.
            if (!quiet)
                std::fprintf(stderr,
                             "  %5d %-7s seed %d: mean %.3f ms, p95 %.3f ms; walked %.1f, reached %ld, gave up %ld, "
                             "cut short %ld, entered %.2f/creature, inside %.2f, setup %.2f s\n",
                             row.creatures, row.label, seed, m, run.Percentile(95), p.walkedPerCreature, p.reached,
                             p.gaveUp, p.cutShort, p.enteredPerCreature, p.meanInside, run.setupSeconds);
        }
        // The values follow Result's field order. Time per creature turns milliseconds into
        // microseconds first: 2 ms over 1000 creatures is 2 us each. The heap figure subtracts the
        // empty world, then divides by 1024 and by the count; max keeps a row of 0 creatures from
        // dividing by zero.
        Result r{row,
                 Median(mean),
                 *std::min_element(mean.begin(), mean.end()),
                 *std::max_element(mean.begin(), mean.end()),
                 Median(median),
                 Median(p95),
                 Median(mean) * 1000 / std::max(row.creatures, 1),
                 Median(phys),
                 Median(nav),
                 Median(comp),
                 Median(walked),
                 Median(reached),
                 Median(failures),
                 Median(entered),
                 Median(inside),
                 Median(cpu),
                 (Median(heap) - emptyHeap) / 1024 / std::max(row.creatures, 1),
                 Median(cpuMs),
                 Median(cands),
                 Median(sensingBytes),
                 Median(searched),
                 Median(walkedPairs),
                 Median(checked),
                 Median(tested),
                 below,
                 offMesh};
        results.push_back(r);
    }
    if (cacheLoad >= 0) std::printf("the runs loaded the mesh from %s in %.3f s\n\n", cache.c_str(), cacheLoad);

    std::printf("%-13s %-22s %7s %7s %7s %7s %6s %6s %5s %5s | %7s %7s %6s %7s %6s %5s %s\n", "creatures",
                "mean ms (min-max)", "median", "p95", "cpu ms", "us/cr", "KB/cr", "phys", "nav", "comp", "walked", "reach/c", "fails", "enter/c", "inside",
                "cpu/w", "target");
    for (const Result& r : results) {
        // tgt starts as an empty string, so a row without a target prints a blank last column.
        char mean[64], label[32], tgt[32] = "";
        std::snprintf(label, sizeof label, "%d %s", r.row.creatures, r.row.label);
        std::snprintf(mean, sizeof mean, "%.3f (%.3f-%.3f)", r.mean, r.meanMin, r.meanMax);
        // The verdict compares the median of the seeds' mean frame times, not the worst seed.
        if (r.row.targetMs > 0)
            std::snprintf(tgt, sizeof tgt, "<= %g %s", r.row.targetMs, r.mean <= r.row.targetMs ? "met" : "MISSED");
        std::printf("%-13s %-22s %7.3f %7.3f %7.3f %7.2f %6.2f %5.0f%% %4.0f%% %4.0f%% | %7.1f %7.2f %6.0f %7.2f %6.2f %5.2f %s\n",
                    label, mean, r.median, r.p95, r.cpuMs, r.perCreatureUs, r.kbPerCreature, r.physics * 100, r.nav * 100,
                    r.components * 100, r.walked, r.reachedPer, r.failures, r.enteredPer, r.inside, r.cpuWall, tgt);
        // Printed only when something went wrong: a row whose creatures sank or left the mesh did
        // not do the work its times stand for.
        if (r.belowGround || r.offMesh)
            std::printf("   !! %d creatures below the ground, %d off the mesh (all seeds)\n", r.belowGround, r.offMesh);
    }

    // Growth of the cost with N: the slope of log(time) over log(N), on wall and on CPU time.
    for (bool evenRows : {false, true}) {
        // Spread and even rows are fitted apart because their density behaves differently as the
        // count grows; crowded rows enter neither fit.
        std::vector<std::pair<double, double>> wall, cpuTime;
        for (const Result& r : results)
            if (!r.row.crowded && r.row.evenDensity == evenRows) {
                wall.push_back({double(r.row.creatures), r.mean});
                cpuTime.push_back({double(r.row.creatures), r.cpuMs});
            }
        // The exponent is NaN with fewer than two usable rows, and the line is then left out, as
        // happens for the even rows by default. From 1000 to 10,000 creatures, 1 ms growing to 10
        // ms gives 1.00, and growing to 20 ms gives 1.30. The verdict looks at wall time alone.
        if (const double slope = wp::bench::GrowthExponent(wall); !std::isnan(slope))
            std::printf("\ncost growth over the %s rows: N^%.2f, on CPU time N^%.2f (target <= 1.1 %s)\n",
                        evenRows ? "even" : "spread", slope, wp::bench::GrowthExponent(cpuTime),
                        slope <= 1.1 ? "met" : "MISSED");
    }
    std::printf("\ntrigger sensing at the end of the runs (median over the seeds; %zu bytes a collider, %zu a pair):\n",
                wp::TriggerSensing::BytesPerSlot(), wp::TriggerSensing::BytesPerCandidate());
    for (const Result& r : results)
        std::printf("  %6d %-7s %6.1f pairs kept per creature, %5.0f bytes per sensing creature; per step: %.0f "
                    "searched, %.0f walked, %.0f pairs checked, %.0f tested\n",
                    r.row.creatures, r.row.label, r.candidatesPer, r.sensingBytesPer, r.searched, r.walkedPairs,
                    r.checked, r.tested);
    // The same results once more as plain space-separated rows, for a script to gather.
    for (const Result& r : results)
        wp::bench::PrintScaleRow("bench_scene", r.row.label, r.row.creatures, r.mean, r.cpuMs, r.kbPerCreature);
    std::printf(
        "\nphys: physics steps with trigger events and their handlers; nav: path planning and agents moving;\n"
        "comp: components' each-frame callbacks; walked: units per creature; reach/c: destinations reached per\n"
        "creature; fails: trips given up or ended short of the destination; enter/c: trigger-entered events per\n"
        "creature; inside: others inside a sphere at the end; cpu/w: process CPU time over wall time; cpu ms:\n"
        "mean times cpu/w, the frame's own CPU time on a shared core; KB/cr: heap per creature over the empty world\n");
    return 0;
}
