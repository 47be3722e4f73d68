#pragma once
// The content check behind `wildpaw --check-content`: reads every JSON file
// under a content folder the way the program does and reports every problem,
// one per line.

#include <ostream>
#include <string>
#include <vector>

namespace wp {

// Checks every .json file below `contentRoot`: scenes/*.json are read, checked
// and each good one built in a scene of its own (errors logged while building
// count as problems); templates/**/*.json are read and checked; every other
// file goes to the kind of content file registered for it (ContentFiles.h:
// animator controllers, animal models, the controls file, the demo world, ...).
// A file that nothing reads is named on a line of its own but is no problem.
// Anything thrown while checking a file is one problem of that file.
// Writes one line per problem and a summary of what was checked to `report`;
// returns the number of problems. Component types, asset loaders and content
// kinds must be registered first.
int CheckContent(const std::string& contentRoot, std::ostream& report);

// The check's lines for the project file's scene list: each listed scene with
// no scene file under <contentRoot>/scenes/. A run says them before its first frame.
std::vector<std::string> MissingProjectScenes(const std::string& contentRoot, const std::vector<std::string>& scenes);

}  // namespace wp
