#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <vector>

namespace videocompress {

// The libav functions the compressor calls, by their C names.
#define VIDEOCOMPRESS_LIBAV_FUNCTIONS(X) \
    X(av_dict_free) \
    X(av_dict_set) \
    X(av_find_best_stream) \
    X(av_frame_alloc) \
    X(av_frame_clone) \
    X(av_frame_free) \
    X(av_frame_get_buffer) \
    X(av_frame_make_writable) \
    X(av_frame_ref) \
    X(av_frame_unref) \
    X(av_interleaved_write_frame) \
    X(av_opt_set) \
    X(av_opt_set_int) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_rescale_ts) \
    X(av_packet_unref) \
    X(av_read_frame) \
    X(av_rescale_q) \
    X(av_rescale_q_rnd) \
    X(av_stream_get_side_data) \
    X(av_stream_new_side_data) \
    X(av_strerror) \
    X(av_write_trailer) \
    X(avcodec_alloc_context3) \
    X(avcodec_find_encoder_by_name) \
    X(avcodec_free_context) \
    X(avcodec_open2) \
    X(avcodec_parameters_from_context) \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) \
    X(avcodec_receive_packet) \
    X(avcodec_send_frame) \
    X(avcodec_send_packet) \
    X(avformat_alloc_output_context2) \
    X(avformat_close_input) \
    X(avformat_find_stream_info) \
    X(avformat_free_context) \
    X(avformat_new_stream) \
    X(avformat_open_input) \
    X(avformat_write_header) \
    X(avio_closep) \
    X(avio_open) \
    X(sws_freeContext) \
    X(sws_getCachedContext) \
    X(sws_scale)

struct LibavApi
{
// A member named after the function: `name` cannot be parenthesised here.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define VIDEOCOMPRESS_LIBAV_MEMBER(name) decltype(&::name) name = nullptr;
    VIDEOCOMPRESS_LIBAV_FUNCTIONS(VIDEOCOMPRESS_LIBAV_MEMBER)
#undef VIDEOCOMPRESS_LIBAV_MEMBER
};

// FFmpeg's libraries (avformat, avcodec, swscale, avutil), loaded when a
// video is first compressed rather than linked: with the codec libraries
// they import (about eighty on Linux) they would otherwise load with every
// program using this library, before it shows anything, for work that only
// a room scan does.
class LibavLibrary
{
public:
    LibavLibrary() = delete;

    // The functions, loading the libraries on the first call; null, with
    // `error` set, when they do not load. Any thread; never unloaded. The
    // first call's outcome is final: a machine without them does not pay
    // for the search again on every video, and a failed attempt closes
    // whatever it had opened.
    static const LibavApi *load(std::string &error);
    // The loaded functions: only after load() succeeded.
    static const LibavApi &api();
    // The libraries load() opens, in order.
    static std::vector<std::string> libraryNames();
};

} // namespace videocompress
