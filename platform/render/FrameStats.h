#pragma once
// Frame times of a run, for the F3 overlay, the headless summary and the benchmark.
//
// A run may last for hours (two hours at 60 frames a second is 432,000
// frames), so the times are not all kept: the first kExactSamples are, and
// percentiles of them are exact. Past that every time goes into logarithmic
// bins 1 % wide, and percentiles are within 1 % of the exact ones; the count,
// mean and maximum stay exact. Its memory stays the same however long the run.

#include <cstdint>
#include <string>
#include <vector>

namespace wp {

class FrameStats {
public:
    static constexpr size_t kExactSamples = 1 << 15;  // about nine minutes at 60 frames a second

    void Add(float milliseconds);
    void Clear();
    size_t Count() const { return count_; }
    // Percentile 0-100 by nearest rank; 0 when there are no samples.
    float Percentile(float p) const;
    float Median() const { return Percentile(50); }
    float Mean() const { return count_ ? float(sum_ / double(count_)) : 0.0f; }
    float Max() const { return max_; }
    // "frames 600  median 14.2 ms  p95 17.9 ms  max 22.0 ms"
    std::string Summary() const;

private:
    void Bin(float milliseconds);

    std::vector<float> samples_;  // the first kExactSamples, until the bins take over
    std::vector<uint32_t> bins_;  // empty while the samples are exact
    size_t count_ = 0;
    double sum_ = 0;
    float max_ = 0;
};

}  // namespace wp
