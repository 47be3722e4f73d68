/*
 * Asks for both navigation components' types once so that they get registered.
 */
#include "platform/nav/RegisterNav.h"

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"

namespace wp {

void RegisterNavComponents() {
    TypeOf<NavAgent>();
    TypeOf<NavSurface>();
}

}  // namespace wp
