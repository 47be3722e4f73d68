#pragma once
// Names that double as identities (creatures, collectible items), translated
// from the base language into the chosen one through one table, so a
// translated name still compares equal everywhere. EnemyLocalize implements
// it; the death manager renames creatures and the quests translate their
// targets through it. A name the table lacks comes back as "ERROR".

#include <string>

#include "platform/core/Component.h"

namespace game {

inline constexpr const char* kMissingName = "ERROR";

class NameLocalizer : public wp::Component {
public:
    static constexpr std::string_view kTypeName = "NameLocalizer";
    virtual std::string SetName(const std::string& name) = 0;
    virtual std::string SetCollect(const std::string& name) = 0;
};

}  // namespace game
