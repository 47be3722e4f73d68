/*
 * Collects frame times in arrival order and works out percentiles, mean and maximum from them on
 * demand.
 */
#include "platform/render/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace wp {

float FrameStats::Percentile(float p) const {
    if (samples_.empty()) return 0;
    // Sorting a copy keeps the stored order, at the cost of a full sort per call.
    std::vector<float> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest sample with at least p % of samples at or below it.
    float rank = std::ceil(std::clamp(p, 0.0f, 100.0f) / 100.0f * float(sorted.size()));
    // With four samples, p = 50 gives rank 2 and index 1; p = 0 gives rank 0, which maps to the
    // smallest sample.
    size_t i = rank < 1 ? 0 : size_t(rank) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

float FrameStats::Mean() const {
    if (samples_.empty()) return 0;
    return std::accumulate(samples_.begin(), samples_.end(), 0.0f) / float(samples_.size());
}

float FrameStats::Max() const { return samples_.empty() ? 0 : *std::max_element(samples_.begin(), samples_.end()); }

std::string FrameStats::Summary() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "frames %zu  median %.1f ms  p95 %.1f ms  max %.1f ms", Count(), Median(),
                  Percentile(95), Max());
    return buf;
}

}  // namespace wp
