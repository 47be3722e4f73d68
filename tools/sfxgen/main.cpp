// sfxgen CONTENT_DIR: writes every generated sound clip under the content
// folder (see Sounds.h). `make sounds` runs it on the repository's content/.

#include <cstdio>
#include <string>

#include "tools/sfxgen/Sounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen CONTENT_DIR\n");
        return 2;
    }
    std::string error;
    if (!wp::sfx::WriteAll(argv[1], error)) {
        std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("sfxgen: wrote %zu clips under %s\n", wp::sfx::Catalogue().size(), argv[1]);
    return 0;
}
