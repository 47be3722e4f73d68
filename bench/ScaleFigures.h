#pragma once
// Figures the scaling benchmarks share: heap in use, the growth exponent of a
// cost over a count, and the one-line rows `make bench-scale` gathers.

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace wp::bench {

// Bytes the allocator has handed out and not yet taken back.
inline double HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// The least-squares slope of log(cost) over log(count): cost grows as count^slope.
// Points with a count or cost of zero or less are left out; NaN with fewer than two.
inline double GrowthExponent(const std::vector<std::pair<double, double>>& countCost) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
    for (auto [count, cost] : countCost) {
        if (!(count > 0 && cost > 0)) continue;
        const double x = std::log(count), y = std::log(cost);
        sx += x, sy += y, sxx += x * x, sxy += x * y, n += 1;
    }
    const double d = n * sxx - sx * sx;
    return n >= 2 && d > 0 ? (n * sxy - sx * sy) / d : std::nan("");
}

// One row for the scale table: "scale <bench> <config> <creatures> <mean ms> <CPU ms> <KB per creature>".
inline void PrintScaleRow(const char* bench, const char* config, int creatures, double meanMs, double cpuMs,
                          double kbPerCreature) {
    std::printf("scale %s %s %d %.4f %.4f %.2f\n", bench, config, creatures, meanMs, cpuMs, kbPerCreature);
}

}  // namespace wp::bench
