#pragma once
// Makes the audio service's components known by name and registers the
// "clip" asset loader, so scene files can create and fill them.

namespace wp {
void RegisterAudioComponents();
}
