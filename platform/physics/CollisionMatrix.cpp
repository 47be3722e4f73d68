/*
 * Keeps one process-wide table with a bit row per layer, in which bit b of row a mirrors bit a of
 * row b. Changes to a pair go to both rows, so a reader needs only one of them. Each accepted
 * change also raises the version, by which callers can notice it.
 */
#include "platform/physics/CollisionMatrix.h"

#include <array>

namespace wp::CollisionMatrix {
namespace {

struct Table {
    std::array<LayerMask, Layers::kCount> rows{};
    LayerMask apart = 0;  // layers kept apart from their own root
    unsigned version = 1;
};

void Clear(Table& t, int a, int b) {
    t.rows[a] &= ~Layers::Bit(b);
    t.rows[b] &= ~Layers::Bit(a);
}

void FillDefaults(Table& t) {
    t.rows.fill(~LayerMask{0});
    t.apart = 0;
    for (int other = 0; other < Layers::kCount; ++other) {
        Clear(t, Layers::kIgnoreRaycast, other);
        Clear(t, Layers::kUI, other);
    }
    Clear(t, Layers::kGround, Layers::kGround);
}

Table& Get() {
    static Table t = [] {
        Table n;
        FillDefaults(n);
        return n;
    }();
    return t;
}

bool Valid(int layer) { return layer >= 0 && layer < Layers::kCount; }

}  // namespace

bool Touch(int a, int b) { return Valid(a) && Valid(b) && (Get().rows[a] & Layers::Bit(b)) != 0; }

void Set(int a, int b, bool touch) {
    if (!Valid(a) || !Valid(b)) return;
    Table& t = Get();
    if (touch) {
        t.rows[a] |= Layers::Bit(b);
        t.rows[b] |= Layers::Bit(a);
    } else {
        t.rows[a] &= ~Layers::Bit(b);
        t.rows[b] &= ~Layers::Bit(a);
    }
    ++t.version;
}

void Limit(int layer, LayerMask touches) {
    if (!Valid(layer)) return;
    Table& t = Get();
    // Limiting layer 3 to layer 5 leaves row 3 with at most bit 5 and takes bit 3 from every row
    // but row 5.
    for (int other = 0; other < Layers::kCount; ++other)
        if (!(touches & Layers::Bit(other))) Clear(t, layer, other);
    ++t.version;
}

LayerMask TouchMask(int layer) { return Valid(layer) ? Get().rows[layer] : 0; }

void Reset() {
    Table& t = Get();
    // Leaves the version alone, which must keep climbing for holders of an old number to see the
    // reset.
    FillDefaults(t);
    ++t.version;
}

void SetApartFromOwnRoot(int layer, bool apart) {
    if (!Valid(layer)) return;
    Table& t = Get();
    t.apart = apart ? t.apart | Layers::Bit(layer) : t.apart & ~Layers::Bit(layer);
    ++t.version;
}

bool ApartFromOwnRoot(int a, int b) {
    const LayerMask apart = Get().apart;
    // One marked layer is enough; an invalid one counts as unmarked.
    return (Valid(a) && (apart & Layers::Bit(a))) || (Valid(b) && (apart & Layers::Bit(b)));
}

unsigned Version() { return Get().version; }

}  // namespace wp::CollisionMatrix
