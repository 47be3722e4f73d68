/*
 * Keeps boxes in hashed x/z cells by their centres, and oversized or far-off ones in a separate
 * list. Insert and Erase keep the caller's places table in step with the bucket lists, so a member
 * is found without searching. They also count members by half size, from which Reach tells queries
 * how far to widen.
 */
#include "platform/physics/SensingGrid.h"

#include <algorithm>
#include <cmath>

namespace wp {
namespace {

// Beyond this a centre would not fit a cell number: such boxes are "wide".
constexpr float kFarthest = 1e8f;
// Cell numbers of query boxes are held to this, so a count of cells cannot overflow.
constexpr int64_t kCellLimit = int64_t(1) << 30;

}  // namespace

void SensingGrid::Reset(float cell) {
    cell_ = std::max(cell, 0.01f);
    inv_ = 1.0f / cell_;
    // The bucket count must stay a power of two, because Bucket masks with size minus one;
    // Regrow's factor of four preserves that.
    buckets_.assign(64, {});
    wide_.clear();
    size_ = 0;
    reachCount_.fill(0);
}

int64_t SensingGrid::CellIndex(float v) const {
    // Clamped as a float first, since converting an out-of-range float to an integer is undefined.
    return std::clamp(int64_t(std::floor(std::clamp(v * inv_, -1e18f, 1e18f))), -kCellLimit, kCellLimit);
}

uint32_t SensingGrid::Bucket(int64_t x, int64_t z) const {
    const uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(z) * 0xC2B2AE3D27D4EB4Full;
    return uint32_t((h ^ (h >> 29)) & (buckets_.size() - 1));
}

int SensingGrid::ReachBin(const Member& m) const {
    const float half = std::max(m.hiX - m.loX, m.hiZ - m.loZ) * 0.5f;
    // With cell 20, a half size of 16 gives 6.4, so bin 6; Reach then answers 17.5, that bin's
    // upper edge, which covers it.
    return std::min(int(half * inv_ * (kReachBins / 2)), kReachBins - 1);
}

float SensingGrid::Reach() const {
    for (int bin = kReachBins - 1; bin >= 0; --bin)
        if (reachCount_[size_t(bin)]) return float(bin + 1) * cell_ * 2 / kReachBins;
    return 0;
}

// The slot must lie within `places` and not be in the grid already, as its old place is
// overwritten without being erased.
void SensingGrid::Insert(uint32_t slot, vec3 lo, vec3 hi, std::vector<Place>& places) {
    if (buckets_.empty()) Reset(cell_);
    const Member m{lo.x, lo.z, hi.x, hi.z, lo.y, hi.y, slot};
    const float half = std::max(hi.x - lo.x, hi.z - lo.z) * 0.5f;
    const float midX = (lo.x + hi.x) * 0.5f, midZ = (lo.z + hi.z) * 0.5f;
    ++size_;
    // Negated so NaN boxes count as wide.
    if (!(half <= 2 * cell_ && std::fabs(midX) < kFarthest && std::fabs(midZ) < kFarthest)) {
        places[slot] = {kWide, uint32_t(wide_.size())};
        wide_.push_back(m);
        return;
    }
    ++reachCount_[size_t(ReachBin(m))];
    const uint32_t b = Bucket(CellIndex(midX), CellIndex(midZ));
    places[slot] = {b, uint32_t(buckets_[b].size())};
    buckets_[b].push_back(m);
    // With 64 buckets, the 129th member triggers growth to 256.
    if (size_ > 2 * buckets_.size()) Regrow(places);
}

void SensingGrid::Erase(uint32_t slot, std::vector<Place>& places) {
    Place& p = places[slot];
    if (p.bucket == kNowhere) return;
    std::vector<Member>& list = p.bucket == kWide ? wide_ : buckets_[p.bucket];
    // Must come before the hole is filled, because the bin is worked out from the stored box.
    if (p.bucket != kWide) --reachCount_[size_t(ReachBin(list[p.index]))];
    // The last member fills the hole.
    list[p.index] = list.back();
    // If the erased member is itself the last, this writes to its own place, which is cleared just
    // below.
    places[list[p.index].slot].index = p.index;
    list.pop_back();
    p = Place{};
    --size_;
}

void SensingGrid::Regrow(std::vector<Place>& places) {
    std::vector<std::vector<Member>> old;
    old.swap(buckets_);
    buckets_.assign(old.size() * 4, {});
    for (std::vector<Member>& list : old)
        for (const Member& m : list) {
            const uint32_t b = Bucket(CellIndex((m.loX + m.hiX) * 0.5f), CellIndex((m.loZ + m.hiZ) * 0.5f));
            places[m.slot] = {b, uint32_t(buckets_[b].size())};
            buckets_[b].push_back(m);
        }
}

}  // namespace wp
