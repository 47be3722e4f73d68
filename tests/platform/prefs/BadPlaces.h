#pragma once
// Paths to a settings file that cannot be read for a reason on the way to it,
// each made inside a fresh folder. ForEachBadPlace makes each and calls
// `read(path)` as an ordinary user (OrdinaryUser.h: root enters any folder).

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/prefs/OrdinaryUser.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp::test {

struct BadPlace {
    const char* name;
    std::function<std::filesystem::path(const TempFolder&)> make;
};

inline std::vector<BadPlace> BadPlaces(const std::string& file) {
    return {
        {"a symbolic link loop on the way",
         [file](const TempFolder& dir) {
             std::filesystem::create_symlink("loop", dir / "loop");
             return dir / "loop/wildpaw" / file;
         }},
        {"a folder name too long", [file](const TempFolder& dir) { return dir / std::string(300, 'c') / file; }},
        {"a folder that cannot be searched",
         [file](const TempFolder& dir) {
             std::filesystem::create_directories(dir / "locked/wildpaw");
             WriteBytes(dir / "locked/wildpaw" / file, "{}");
             chmod((dir / "locked").c_str(), 0600);
             return dir / "locked/wildpaw" / file;
         }},
        {"a folder in place of the file",
         [file](const TempFolder& dir) {
             std::filesystem::create_directories(dir / "wildpaw" / file);
             return dir / "wildpaw" / file;
         }},
    };
}

template <class Read>
void ForEachBadPlace(const std::string& file, Read&& read) {
    for (const BadPlace& place : BadPlaces(file)) {
        SCOPED_TRACE(place.name);
        TempFolder dir;
        ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
        const std::string path = place.make(dir).string();
        {
            OrdinaryUser user;
            read(path);
        }
        chmod((dir / "locked").c_str(), 0700);  // so that the folder can be removed
    }
}

}  // namespace wp::test
