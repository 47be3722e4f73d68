#pragma once
// The game's part of start-up and of `wildpaw --check-content`.

#include <ostream>
#include <string>

namespace app {

// Registers every game component (the host's and the effects' among them),
// animator state hook and game asset loader by name. app::RegisterAll calls
// it after RegisterEngine, before any scene loads.
void RegisterGame();

// Checks the names that double as identities against the names table
// (<contentRoot>/names.json): every creature named in a scene or made from a
// template (the template's name without "0"s, as the spawner names them) and
// every object tagged "Collect" must have a record; companions must be named
// apart from every wild kind; the table's English keys must be unique and
// no two creatures may share a name in any language (they would be taken for
// one kind). One line per problem, then a summary line; returns the count.
int CheckGameNames(const std::string& contentRoot, std::ostream& report);

// The content check's problems a run would otherwise meet in silence, or only
// much later: a names table that is there but cannot be read or lists a name twice, a
// project file naming a scene that is not there. Each is an error line; the
// run goes on (creatures then show "ERROR" names, the scene cannot be opened).
// Call before the first frame.
void SayContentProblems(const std::string& contentRoot);

}  // namespace app
