#include "app/SoundLibraryLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

#if WILDPAW_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace app {
namespace {

#if WILDPAW_HAVE_ALSA
// OpenAL Soft loads the same libasound, so this handler hears its errors too.
void AlsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string where = std::string(file ? file : "?") + ":" + std::to_string(line) + " " + (function ? function : "");
    wp::Log::Debug("ALSA: " + where + ": " + text + (err ? std::string(" (") + snd_strerror(err) + ")" : ""));
}
#endif

}  // namespace

void QuietSoundLibraries() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);  // a user's own setting wins
#if WILDPAW_HAVE_ALSA
    snd_lib_error_set_handler(AlsaToLog);
#endif
}

}  // namespace app
