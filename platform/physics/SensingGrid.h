#pragma once
// SensingGrid: the fat boxes of one class of colliders (one layer, triggers or
// solids) in a uniform grid over x/z, for trigger sensing's candidate search.
//
// Each box sits in the one cell holding its centre; a query reads the cells
// its box covers, widened by the largest half size among the members. Cells
// are hashed into buckets, so the grid covers any world without being sized
// for it, and only the members that move are taken out and put back. Buckets
// hold copies of the boxes with their slot numbers, so a query reads its cells
// and nothing else. Two cells may share a bucket: a query can report a member
// twice, and the caller drops the copy.
//
// Boxes wider than two cells, or too far out for a cell number, are kept in a
// list of their own that every query reads.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace wp {

class SensingGrid {
public:
    struct Member {
        float loX, loZ, hiX, hiZ;  // x/z first: what most queries turn away on
        float loY, hiY;
        uint32_t slot;
    };
    // Where a member is kept: a bucket (or kWide) and its index there.
    struct Place {
        uint32_t bucket = kNowhere;
        uint32_t index = 0;
    };
    static constexpr uint32_t kWide = 0xFFFFFFFEu, kNowhere = 0xFFFFFFFFu;

    // Empties the grid and sets its cell edge (world units).
    void Reset(float cell);
    float Cell() const { return cell_; }
    size_t Size() const { return size_; }

    // Adds the box; `places` is indexed by slot and kept up to date for every
    // member this moves (a regrow moves them all).
    void Insert(uint32_t slot, vec3 lo, vec3 hi, std::vector<Place>& places);
    void Erase(uint32_t slot, std::vector<Place>& places);

    // Calls f(slot) for every member whose box overlaps [lo, hi] (touching
    // counts), some perhaps twice.
    template <class F>
    void Query(vec3 lo, vec3 hi, F&& f) const {
        auto visit = [&](const std::vector<Member>& list) {
            for (const Member& m : list)
                if (!(lo.x > m.hiX || m.loX > hi.x || lo.z > m.hiZ || m.loZ > hi.z || lo.y > m.hiY || m.loY > hi.y))
                    f(m.slot);
        };
        visit(wide_);
        if (size_ == wide_.size()) return;
        const float reach = Reach();
        const int64_t x0 = CellIndex(lo.x - reach), x1 = CellIndex(hi.x + reach);
        const int64_t z0 = CellIndex(lo.z - reach), z1 = CellIndex(hi.z + reach);
        // A box over more cells than there are buckets reads every bucket once.
        if ((x1 - x0 + 1) * (z1 - z0 + 1) >= int64_t(buckets_.size())) {
            for (const std::vector<Member>& b : buckets_) visit(b);
            return;
        }
        for (int64_t z = z0; z <= z1; ++z)
            for (int64_t x = x0; x <= x1; ++x) visit(buckets_[Bucket(x, z)]);
    }

private:
    static constexpr int kReachBins = 16;  // half sizes up to two cells, in sixteenths
    int64_t CellIndex(float v) const;
    uint32_t Bucket(int64_t x, int64_t z) const;
    float Reach() const;
    int ReachBin(const Member& m) const;
    void Regrow(std::vector<Place>& places);

    float cell_ = 20, inv_ = 1.0f / 20;
    std::vector<std::vector<Member>> buckets_;  // a power of two of them
    std::vector<Member> wide_;
    size_t size_ = 0;                           // members, wide ones included
    std::array<uint32_t, kReachBins> reachCount_{};  // members by half size
};

}  // namespace wp
