#pragma once
// Keeps the sound libraries' own messages off the console. Without a sound
// card, OpenAL Soft and ALSA print nine lines of their own at every windowed
// start; the front end says it in one line of ours instead ("no sound
// device found"). ALSA's lines go to the debug log (seen with --log);
// OpenAL Soft's are silenced unless ALSOFT_LOGLEVEL is set by the user.
// Call once at start-up, before any sound device is opened.

namespace app {
void QuietSoundLibraries();
}
