// The desktop host's one use of SDL, kept apart so the rest of the host
// service builds and tests without it.

#include <SDL2/SDL_misc.h>

#include "platform/host/DesktopHost.h"

namespace wp {

bool OpenUrlInBrowser(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace wp
