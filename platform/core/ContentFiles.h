#pragma once
// The kinds of content files the program reads, each with its check, so that
// `wildpaw --check-content` checks every file under content/ that something
// loads. Each service registers the kinds it reads where it registers its
// components (animator controllers by anim, animal models by view, the
// controls file by input, the demo world by the demo); scene and template
// files are the content check's own. Checking reads a file the way the
// program does and never changes anything.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wp::ContentFiles {

struct Kind {
    std::string name;    // "animator controller"
    std::string plural;  // "animator controllers"
    // Whether a path under the content folder ("models/wolf.json") is of this kind.
    std::function<bool(std::string_view contentPath)> matches;
    // Reads and checks the file; appends one line per problem.
    std::function<void(const std::string& contentPath, std::vector<std::string>& problems)> check;
};

// A kind of a name already registered replaces it.
void Register(Kind kind);
const std::vector<Kind>& Kinds();
// The first registered kind that matches `contentPath`, or nullptr.
const Kind* Find(std::string_view contentPath);

}  // namespace wp::ContentFiles
