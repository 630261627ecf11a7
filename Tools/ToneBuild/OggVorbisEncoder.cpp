/*
 * Generates a sine tone and encodes it as one Ogg Vorbis logical stream held in memory. The
 * encoder settings, analysis state, block and Ogg stream are set up in order. The three header
 * packets are then flushed onto their own pages. Samples follow in chunks, and each finished
 * packet passes through the stream into pages that AppendPage copies into the output.
 */
#include "Tools/ToneBuild/OggVorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace
{
void AppendPage(const ogg_page& page, std::vector<uint8_t>& out)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

std::vector<uint8_t> EncodeOggTone(double frequency, double seconds, int channels, int sampleRate, int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, sampleRate, 0.5f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing here puts the headers on pages of their own, so the audio starts on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    // With 1.5 seconds at 44100 Hz, frames is 66150: 64 chunks of 1024, one of 614, then one pass
    // with count 0.
    const long frames = std::lround(seconds * sampleRate);
    const long chunk = 1024;
    for (long start = 0;; start += chunk)
    {
        // max holds count at 0 once start passes frames, which gives exactly one final pass with
        // 0.
        const long count = std::max(0L, std::min(chunk, frames - start));
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i)
            {
                // The phase comes from the absolute frame index, so the wave stays continuous
                // across chunk boundaries.
                const float value = static_cast<float>(0.5 * std::sin(2.0 * M_PI * frequency * (start + i) / sampleRate));
                for (int channel = 0; channel < channels; ++channel)
                    buffer[channel][i] = value;
            }
        }
        // A count of 0 marks the end of the input.
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                // pageout returns only full pages; the flush after the loop writes whatever
                // remains.
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(page, out);
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    // The states are cleared in the reverse order of their setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
