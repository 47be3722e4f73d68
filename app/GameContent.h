#pragma once
// The game's part of start-up and of `wildpaw --check-content`.

#include <ostream>
#include <string>

namespace app {

// Registers every game component, animator state hook and game asset loader
// by name. Call after RegisterEngine, before any scene loads.
void RegisterGame();

// Checks the names that double as identities against the names table
// (<contentRoot>/names.json): every creature named in a scene or made from a
// template (the template's name without "0"s, as the spawner names them) and
// every object tagged "Collect" must have a record; companions must be named
// apart from every wild kind; the table's English keys must be unique and
// no two creatures may share a name in any language (they would be taken for
// one kind). One line per problem, then a summary line; returns the count.
int CheckGameNames(const std::string& contentRoot, std::ostream& report);

}  // namespace app
