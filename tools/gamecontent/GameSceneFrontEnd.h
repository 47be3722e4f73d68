#pragma once
// The front end's part of the game scene: its Localizer (applied on the
// first frame from the stored language) over every interface text, with the
// strings from content/texts/game.json, and the graphics settings applied
// from the profile, with their controls on the settings page.

#include <string>

#include <nlohmann/json.hpp>

namespace gamecontent {

// Adds them to the scene document; false with `error` when the texts table
// cannot be read or lacks a text the scene shows.
bool AddGameFrontEnd(const std::string& contentRoot, nlohmann::ordered_json& scene, std::string& error);

}  // namespace gamecontent
