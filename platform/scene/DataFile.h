#pragma once
// Small JSON data files read whole: the project file and data assets (a
// particle preset, a font), with the scene files' error format:
//   content/effects/dust.json: /rate: expected a number, got "fast"
// Internal to the scene-file service; data assets load through Assets.

#include <functional>
#include <string>

#include "platform/scene/FieldJson.h"

namespace wp::scenefile {

// Reads and parses a file (at most 4 MB) through the one JSON reader
// (platform/core/Json.h). False with `error` ("<file>: <problem>") when it
// cannot be read or is not JSON.
bool ReadDataFile(const std::string& fullPath, Json& out, std::string& error);

// Reads a file holding one record into the fields `visitFields` visits: the
// reader Assets::RegisterRecordKind kinds use. A data file refers to no scene
// objects; other assets it names are loaded as usual.
bool ReadRecordFile(const std::string& fullPath, const std::function<void(FieldVisitor&)>& visitFields,
                    std::string& error);

}  // namespace wp::scenefile
