/*
 * Sets up both audio component types and the clip loader in one call.
 */
#include "platform/audio/RegisterAudio.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace wp {
void RegisterAudioComponents() {
    TypeOf<AudioSource>();
    TypeOf<AudioListener>();
    RegisterClipLoader();
}
}  // namespace wp
