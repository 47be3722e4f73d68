#pragma once
// The content check behind `wildpaw --check-content`: loads every scene and
// template under a content folder and reports every problem, one per line.

#include <ostream>
#include <string>

namespace wp {

// Checks <contentRoot>/scenes/*.json and <contentRoot>/templates/**/*.json:
// each file is read and checked, and each good scene is also built in a scene
// of its own (errors logged while building count as problems). Writes one line
// per problem and a summary line to `report`; returns the number of problems.
// Component types and asset loaders must be registered first.
int CheckContent(const std::string& contentRoot, std::ostream& report);

}  // namespace wp
