#pragma once
// Frame times of a run, for the F3 overlay, the headless summary and the benchmark.

#include <string>
#include <vector>

namespace wp {

class FrameStats {
public:
    void Add(float milliseconds) { samples_.push_back(milliseconds); }
    void Clear() { samples_.clear(); }
    size_t Count() const { return samples_.size(); }
    // Percentile 0-100 by nearest rank; 0 when there are no samples.
    float Percentile(float p) const;
    float Median() const { return Percentile(50); }
    float Mean() const;
    float Max() const;
    // "frames 600  median 14.2 ms  p95 17.9 ms  max 22.0 ms"
    std::string Summary() const;

private:
    std::vector<float> samples_;
};

}  // namespace wp
