/*
 * Encodes interleaved float samples into an Ogg Vorbis stream held in a string, using libvorbis
 * and libogg. EncodeOggVorbis sets up an Encoder, writes the header pages, feeds the samples in
 * chunks and drains finished pages after each, then signals the end and flushes what is left. The
 * steps have to run in that order, because all of them work on the same library state.
 */
#include "tests/platform/audio/OggEncoder.h"

#include <cstdlib>

#include <vorbis/vorbisenc.h>

namespace wptest {
namespace {

// The encoder's state, set up and torn down in the library's order.
struct Encoder {
    // The library structs keep pointers to one another, dsp to info and block to dsp, so an
    // Encoder must stay where it was built and not be copied.
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool ready = false;

    Encoder(int channels, int sampleRate, float quality) {
        vorbis_info_init(&info);
        // A refused setting leaves ready false with only info initialised, and the destructor then
        // clears nothing else.
        if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) return;
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, 1);  // a fixed serial number: the same samples make the same bytes
        ready = true;
    }
    // Goes backwards through the set-up: clearing dsp still reads info, so info goes last.
    ~Encoder() {
        if (ready) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
            vorbis_comment_clear(&comment);
        }
        vorbis_info_clear(&info);
    }

    void Append(const ogg_page& page, std::string& out) {
        // The page points into the stream's own buffers, which later calls reuse, so its bytes are
        // copied out at once.
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }

    // Headers first, each on pages of their own, as players expect.
    void Headers(std::string& out) {
        ogg_packet id, comments, codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
        ogg_stream_packetin(&stream, &id);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        // Flushing forces out a page that is not yet full, so the first audio packet starts on a
        // new one.
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) Append(page, out);
    }

    // Turns what the analysis has into pages.
    void Drain(std::string& out) {
        ogg_packet packet;
        ogg_page page;
        // One chunk may complete no block or several, and a block may yield no packet yet, so each
        // stage loops until it has nothing more. Pages come out only when full enough; the rest
        // waits in the stream.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) Append(page, out);
            }
        }
    }
};

}  // namespace

std::string EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int sampleRate, float quality) {
    Encoder e(channels, sampleRate, quality);
    // Also keeps the division below from dividing by zero. Callers get an empty string on failure.
    if (!e.ready || channels <= 0) return {};
    std::string out;
    e.Headers(out);
    // Samples short of a whole frame at the end are dropped: 5 floats in stereo make 2 frames.
    const int frames = int(interleaved.size()) / channels;
    constexpr int kChunk = 1024;
    for (int start = 0; start < frames; start += kChunk) {
        // The last chunk may be shorter: 22050 frames are 21 chunks of 1024 and one of 546.
        const int n = std::min(kChunk, frames - start);
        // The library wants one array per channel, so the samples are separated below. The buffer
        // is its own and has to be asked for again for each chunk.
        float** buffer = vorbis_analysis_buffer(&e.dsp, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[size_t((start + i) * channels + c)];
        vorbis_analysis_wrote(&e.dsp, n);
        e.Drain(out);
    }
    vorbis_analysis_wrote(&e.dsp, 0);  // the end of the stream
    e.Drain(out);
    // The last page is seldom full, so pageout can leave it behind; without this flush the end of
    // the sound could be missing.
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) e.Append(page, out);
    return out;
}

}  // namespace wptest
