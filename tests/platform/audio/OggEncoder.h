#pragma once
// A tiny Ogg Vorbis encoder for tests, over Debian's libvorbisenc: the clips
// the decoder is tested on are made here, at test time.

#include <string>
#include <vector>

namespace wptest {

// Encodes interleaved samples (-1..1) as an Ogg Vorbis file's bytes, at VBR
// `quality` (-0.1 to 1). Empty on failure.
std::string EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int sampleRate, float quality = 0.5f);

}  // namespace wptest
