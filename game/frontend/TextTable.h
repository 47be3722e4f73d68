#pragma once
// A texts table: a scene's interface texts in the twelve languages, authored
// as data under content/texts/ (one file a scene) and written into the
// scene's Localizer by tools/gamecontent. Entry 0 of each text is English;
// "//" is a line break.
//
//   {"about": "...",
//    "texts": {"play": ["Play", "Jugar", ... 12 strings], ...},
//    "companionNames": ["Thunder", ... 12 strings],          (the menu's only)
//    "nameChoices": [["Simba", "Nala", ...], ... 12 lists]}  (the game's only: names to draw from)
//
// Read through the one JSON reader, so a text with the wrong number of
// entries is one line naming the file and the JSON pointer:
//   content/texts/menu.json: /texts/play: expected an array of 12 non-empty strings, got an array of 11

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/frontend/Loc.h"

namespace game {

using LanguageStrings = std::array<std::string, kLanguages>;

struct TextTable {
    std::map<std::string, LanguageStrings> texts;  // by the text's id
    bool hasCompanionNames = false;
    LanguageStrings companionNames;
    std::array<std::vector<std::string>, kLanguages> nameChoices;  // empty lists when the table has none
};

// Parses a table; false with `error` set on the first problem. `fileName` names the file in it.
bool ParseTextTable(const std::string& text, const std::string& fileName, TextTable& out, std::string& error);
// Reads and parses content file `fullPath`.
bool LoadTextTable(const std::string& fullPath, TextTable& out, std::string& error);

// Registers texts/*.json as a kind of content file for the content check.
void RegisterTextTables();

}  // namespace game
