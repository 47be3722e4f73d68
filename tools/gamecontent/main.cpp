// make_game_content [content-folder]: writes the generated game files (see GameContent.h).

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/gamecontent/GameContent.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // The same folder serves for reading the models and for writing the results.
    const std::string root = argc > 1 ? argv[1] : "content";
    std::vector<gamecontent::GeneratedFile> files;
    std::string error;
    if (!gamecontent::MakeGameContent(root, files, error)) {
        std::fprintf(stderr, "make_game_content: %s\n", error.c_str());
        return 1;
    }
    for (const auto& f : files) {
        fs::path path = fs::path(root) / f.path;
        std::error_code ec;
        // The error code is not looked at here: if the folder is missing, the file does not open
        // and the check after writing reports it.
        fs::create_directories(path.parent_path(), ec);
        // Binary mode keeps line ends as a single "\n" on every platform, so the files come out
        // the same everywhere.
        std::ofstream out(path, std::ios::binary);
        out << f.text;
        if (!out) {
            std::fprintf(stderr, "make_game_content: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
