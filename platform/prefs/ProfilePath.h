#pragma once
// Where the saved profile lives by default.

#include <filesystem>

namespace wp {

// "$XDG_DATA_HOME/wildpaw/profile.db", or "~/.local/share/wildpaw/profile.db"
// when XDG_DATA_HOME is unset, empty or not an absolute path (such values are
// to be ignored). Reads the environment on every call; creates nothing.
std::filesystem::path DefaultProfilePath();

}  // namespace wp
