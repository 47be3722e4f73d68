#include "platform/render/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wp {

namespace {

// Bins from 1 µs to 100 s, each 1 % wider than the one before; shorter and
// longer times go into the first and the last.
constexpr double kLowest = 0.001;
constexpr double kRatio = 1.01;
const double kLogRatio = std::log(kRatio);
const size_t kBins = size_t(std::ceil(std::log(100000.0 / kLowest) / kLogRatio)) + 1;

size_t BinOf(float milliseconds) {
    if (!(milliseconds > kLowest)) return 0;  // NaN too
    return std::min(kBins - 1, size_t(std::log(double(milliseconds) / kLowest) / kLogRatio) + 1);
}

// The middle of a bin, geometrically.
float BinValue(size_t bin) { return bin == 0 ? float(kLowest) : float(kLowest * std::pow(kRatio, double(bin) - 0.5)); }

}  // namespace

void FrameStats::Add(float milliseconds) {
    ++count_;
    sum_ += milliseconds;
    max_ = std::max(max_, milliseconds);
    if (bins_.empty() && samples_.size() < kExactSamples) {
        samples_.push_back(milliseconds);
        return;
    }
    if (bins_.empty()) {
        bins_.assign(kBins, 0);
        for (float s : samples_) Bin(s);
        samples_.clear();
        samples_.shrink_to_fit();
    }
    Bin(milliseconds);
}

void FrameStats::Bin(float milliseconds) { ++bins_[BinOf(milliseconds)]; }

void FrameStats::Clear() {
    samples_.clear();  // keeps its room: the overlay's recent frames are cleared every two seconds
    bins_ = {};
    count_ = 0;
    sum_ = 0;
    max_ = 0;
}

float FrameStats::Percentile(float p) const {
    if (count_ == 0) return 0;
    // Nearest rank: the smallest sample with at least p % of samples at or below it.
    float rank = std::ceil(std::clamp(p, 0.0f, 100.0f) / 100.0f * float(count_));
    size_t i = rank < 1 ? 0 : size_t(rank) - 1;
    if (i + 1 >= count_) return max_;
    if (bins_.empty()) {
        std::vector<float> sorted = samples_;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(std::min(i, sorted.size() - 1)), sorted.end());
        return sorted[std::min(i, sorted.size() - 1)];
    }
    size_t seen = 0;
    for (size_t b = 0; b < bins_.size(); ++b) {
        seen += bins_[b];
        if (seen > i) return std::min(BinValue(b), max_);
    }
    return max_;
}

std::string FrameStats::Summary() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "frames %zu  median %.1f ms  p95 %.1f ms  max %.1f ms", Count(), Median(),
                  Percentile(95), Max());
    return buf;
}

}  // namespace wp
