// wildpaw-author: authoring commands that fill a content scene before play (see app/Author.h).

#include <iostream>

#include "app/Author.h"

int main(int argc, char** argv) { return app::RunAuthor(argc - 1, argv + 1, std::cout, std::cerr); }
