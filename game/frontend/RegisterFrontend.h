#pragma once
// Registers the front end's components and the names table's asset loader.

namespace game {

void RegisterFrontendComponents();

}  // namespace game
