#include "platform/physics/CollisionMatrix.h"

#include <array>

namespace wp::CollisionMatrix {
namespace {

struct Table {
    std::array<LayerMask, Layers::kCount> rows{};
    unsigned version = 1;
};

void Only(Table& t, int layer, LayerMask touches) {
    for (int other = 0; other < Layers::kCount; ++other) {
        bool on = (touches & Layers::Bit(other)) != 0;
        t.rows[layer] = on ? t.rows[layer] | Layers::Bit(other) : t.rows[layer] & ~Layers::Bit(other);
        t.rows[other] = on ? t.rows[other] | Layers::Bit(layer) : t.rows[other] & ~Layers::Bit(layer);
    }
}

void FillDefaults(Table& t) {
    t.rows.fill(~LayerMask{0});
    auto L = [](const char* name) { return Layers::Index(name); };
    auto B = [&](const char* name) { return Layers::Bit(L(name)); };
    if (L("Sensor") >= 0) Only(t, L("Sensor"), B("Default") | B("Player") | B("Creature"));
    if (L("Attack") >= 0) Only(t, L("Attack"), B("Default") | B("Creature"));
    if (L("Collect") >= 0) Only(t, L("Collect"), B("Player"));
    Only(t, Layers::kIgnoreRaycast, 0);
    Only(t, Layers::kUI, 0);
    t.rows[Layers::kGround] &= ~Layers::Bit(Layers::kGround);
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

LayerMask TouchMask(int layer) { return Valid(layer) ? Get().rows[layer] : 0; }

void Reset() {
    Table& t = Get();
    FillDefaults(t);
    ++t.version;
}

unsigned Version() { return Get().version; }

}  // namespace wp::CollisionMatrix
