/*
 * Pure functions that turn a level or a trained stat into thresholds, multipliers, lock indices
 * and display text. They keep no state, so the live progression and the payment into the saved
 * profile can share the same curve.
 */
#include "game/progression/LevelCurve.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "game/shared/NumberText.h"

namespace game {

int64_t ExperienceToLeave(int level, int expForLevel) {
    return int64_t(level) * int64_t(level) * int64_t(expForLevel);
}

// Works in double because it holds both int limits exactly, which float does not. NaN is caught
// first since clamp would let it through to the cast; infinities end at a limit, and -3.7 becomes
// -3.
int StoredExperience(float experience) {
    double whole = std::trunc(double(experience));
    if (std::isnan(whole)) return 0;
    return int(std::clamp(whole, double(INT_MIN), double(INT_MAX)));
}

int HealthMultiplierFor(int level) { return level >= 50 ? 8 : level >= 30 ? 7 : level >= 10 ? 6 : 5; }

float AttackMultiplierFor(int level) { return level >= 40 ? 1.2f : level >= 20 ? 1.1f : 1.0f; }

std::span<const int> HealthLocksHidden(int healthMultiplier) {
    static constexpr std::array<int, 3> locks{0, 2, 4};
    // The steps are cumulative: 7 gives locks 0 and 2, so a profile loaded at a high level also
    // hides the earlier ones.
    size_t n = healthMultiplier >= 8 ? 3 : healthMultiplier == 7 ? 2 : healthMultiplier == 6 ? 1 : 0;
    return std::span<const int>(locks.data(), n);
}

std::span<const int> AttackLocksHidden(float attackMultiplier) {
    static constexpr std::array<int, 2> locks{1, 3};
    size_t n = attackMultiplier >= 1.2f ? 2 : attackMultiplier >= 1.1f ? 1 : 0;
    return std::span<const int>(locks.data(), n);
}

// Widened before the sum and product so neither wraps: 8 with vitality 50 gives 560.
int MaximumHealth(int healthMultiplier, int vitality) {
    int64_t v = int64_t(healthMultiplier) * (int64_t(vitality) + 20);
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

std::string DamageRangeText(float damage) {
    auto whole = [](float v) { return FormatNumber(int(std::trunc(v))); };
    return whole(damage * 0.9f) + "-" + whole(damage * 1.1f);
}

std::string PointsLabel(int language) {
    static constexpr std::array<const char*, 12> labels = {
        "Upgrade points: ",        "Puntos de actualización: ", "Точки обновления: ",
        "Pontos de atualização: ", "アップグレードポイント: ",  "升级点: ",
        "अपग्रेड अंक: ",            "Punkte aktualisieren: ",    "업그레이드 포인트: ",
        "Yükseltme puanı: ",       "Points de mise à niveau: ", "Punti di aggiornamento: ",
    };
    return labels[language >= 1 && language <= 11 ? size_t(language) : 0];
}

}  // namespace game
