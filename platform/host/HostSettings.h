#pragma once
// The desktop host's settings file: which publisher services it offers and
// where their links lead. $XDG_CONFIG_HOME/wildpaw/host.json
// (~/.config/wildpaw/host.json); no file offers none of them.
//
//   {
//     "mail": "support",                            the mailbox name, before the at sign
//     "moreGames": "https://example.org/games",     opened by the more-games button
//     "policy": "https://example.org/privacy",      opened by the privacy-policy button
//     "videoSeconds": 5                             length of the rewarded-video stand-in, 1-60
//   }
//
// Every entry may be left out; a service without its entry is not offered
// (the host answers its registration with "-1", which hides it). Links must
// start with http:// or https://; the mail name may not contain an at sign,
// blanks or control characters. A bad entry is reported in one line
// ("<file>: /<entry>: <problem>", the format of every JSON file, see
// platform/core/Json.h) and left unset; the good ones stand.

#include <string>
#include <vector>

namespace wp {

struct HostSettings {
    std::string mail;       // "" : no customer-service mail line
    std::string moreGames;  // "" : no more-games button
    std::string policy;     // "" : no privacy-policy button
    float videoSeconds = 5;
};

// Reads a settings file's JSON text; every problem is appended to `errors`.
HostSettings ParseHostSettings(const std::string& json, const std::string& fileName, std::vector<std::string>& errors);
// The settings file's path in the config folder ("" when no folder is known).
std::string HostSettingsPath();
// Reads the file if there is one, logging each problem as an error line.
HostSettings LoadHostSettings(const std::string& path);

}  // namespace wp
