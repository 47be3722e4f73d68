// picgen CONTENT_DIR: writes every generated interface picture under the
// content folder (see Pictures.h). `make pictures` runs it on content/.

#include <cstdio>
#include <string>

#include "tools/picgen/Pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picgen CONTENT_DIR\n");
        return 2;
    }
    std::string error;
    if (!wp::pics::WriteAll(argv[1], error)) {
        std::fprintf(stderr, "picgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("picgen: wrote %zu pictures under %s\n", wp::pics::Catalogue().size(), argv[1]);
    return 0;
}
