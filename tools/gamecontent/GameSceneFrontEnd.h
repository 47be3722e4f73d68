#pragma once
// The front end's part of the game scene: its Localizer (applied on the
// first frame from the stored language) over every interface text, with the
// strings from content/texts/game.json, and the graphics settings applied
// from the profile, with their controls on the settings page.

#include <string>

#include <vector>

#include <nlohmann/json.hpp>

#include "tools/gamecontent/Interface.h"

namespace gamecontent {

// The texts the front end adds beyond the interface's own (InterfaceTexts):
// the death panel's and the graphics rows'.
std::vector<InterfaceText> FrontEndTexts();

// The HostLocalizer of a scene: the host's own panels' words from
// content/texts/host.json; false with `error` when a text is missing.
bool HostLocalizerComponent(const std::string& contentRoot, nlohmann::ordered_json& out, std::string& error);

// Adds them to the scene document; false with `error` when the texts table
// cannot be read or lacks a text the scene shows.
bool AddGameFrontEnd(const std::string& contentRoot, nlohmann::ordered_json& scene, std::string& error);

}  // namespace gamecontent
