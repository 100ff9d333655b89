/*
 * Encodes BGR0 frames that the caller draws into MPEG-4 video in an MP4 file, using FFmpeg
 * functions resolved at run time. open() builds an Open holding the muxer, the encoder, one
 * reusable YUV 4:2:0 frame and a scaler, and stores it in _open only once every step has worked. A
 * failure midway lets the half-built Open free what it holds. write() converts each frame into the
 * reusable frame, stamps it in milliseconds and hands it to Open::encode(); close() drains the
 * encoder, writes the trailer and releases everything.
 */
#include "videocompress/FrameRecorder.h"

#include "videocompress/LibavLibrary.h"

namespace videocompress {

namespace {

// Valid only after LibavLibrary::load() has succeeded: open() loads first, and an Open is created
// only after that.
const LibavApi &recorderLibav()
{
    return LibavLibrary::api();
}

std::string recorderError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    recorderLibav().av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg takes file names as narrow UTF-8 strings, so the path's UTF-8 form is copied byte for
// byte.
std::string recorderPath(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Times in milliseconds.
constexpr AVRational millisecondBase{1, 1000};

} // namespace

struct FrameRecorder::Open
{
    // Frees in reverse order of creation and copes with a partly built Open: the file is closed
    // only if it was opened.
    ~Open()
    {
        if (scaler)
            recorderLibav().sws_freeContext(scaler);
        recorderLibav().av_frame_free(&frame);
        recorderLibav().avcodec_free_context(&encoder);
        if (muxer) {
            if (muxer->pb)
                recorderLibav().avio_closep(&muxer->pb);
            recorderLibav().avformat_free_context(muxer);
        }
    }

    // Sends one frame, or null to make the encoder drain, then writes every packet it yields.
    // EAGAIN (it wants more input) and EOF (the drain is complete) both end the loop without
    // error. Packet times are rescaled from the encoder's millisecond base to the stream's, which
    // the muxer may change when it writes the header.
    std::string encode(const AVFrame *next)
    {
        if (const int code = recorderLibav().avcodec_send_frame(encoder, next); code < 0)
            return "cannot encode the frame: " + recorderError(code);
        AVPacket *packet = recorderLibav().av_packet_alloc();
        if (!packet)
            return "out of memory";
        std::string error;
        for (;;) {
            const int code = recorderLibav().avcodec_receive_packet(encoder, packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                break;
            if (code < 0) {
                error = "cannot encode the frame: " + recorderError(code);
                break;
            }
            recorderLibav().av_packet_rescale_ts(packet, encoder->time_base, muxer->streams[0]->time_base);
            packet->stream_index = 0;
            if (const int written = recorderLibav().av_interleaved_write_frame(muxer, packet); written < 0) {
                error = "cannot write the video: " + recorderError(written);
                break;
            }
        }
        recorderLibav().av_packet_free(&packet);
        return error;
    }

    AVFormatContext *muxer = nullptr;
    AVCodecContext *encoder = nullptr;
    AVFrame *frame = nullptr;
    SwsContext *scaler = nullptr;
    // The pts of the last frame sent; it starts at -1 so that a first frame at 0 ms is accepted.
    int64_t last = -1;
};

FrameRecorder::FrameRecorder() = default;

FrameRecorder::~FrameRecorder() = default;

bool FrameRecorder::open(const std::filesystem::path &output, int width, int height, std::string &error)
{
    // A recording that is still open is dropped, without its trailer, before starting again.
    _open.reset();
    if (!LibavLibrary::load(error))
        return false;
    auto open = std::make_unique<Open>();
    if (const int code = recorderLibav().avformat_alloc_output_context2(&open->muxer, nullptr, "mp4",
                                                                        recorderPath(output).c_str());
        code < 0) {
        error = "cannot start an MP4 file: " + recorderError(code);
        return false;
    }
    const AVCodec *codec = recorderLibav().avcodec_find_encoder_by_name("mpeg4");
    open->encoder = codec ? recorderLibav().avcodec_alloc_context3(codec) : nullptr;
    if (!open->encoder) {
        error = "libavcodec has no MPEG-4 encoder";
        return false;
    }
    open->encoder->width = width;
    open->encoder->height = height;
    open->encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    open->encoder->time_base = millisecondBase;
    // QSCALE with global_quality asks for a fixed quantiser scale of 5 instead of a bitrate
    // target.
    open->encoder->flags |= AV_CODEC_FLAG_QSCALE;
    open->encoder->global_quality = FF_QP2LAMBDA * 5;
    // MP4 sets AVFMT_GLOBALHEADER, so the encoder must put its headers in extradata for the muxer.
    if (open->muxer->oformat->flags & AVFMT_GLOBALHEADER)
        open->encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int code = recorderLibav().avcodec_open2(open->encoder, codec, nullptr); code < 0) {
        error = "cannot open the MPEG-4 encoder: " + recorderError(code);
        return false;
    }
    AVStream *stream = recorderLibav().avformat_new_stream(open->muxer, nullptr);
    if (!stream) {
        error = "out of memory";
        return false;
    }
    stream->time_base = millisecondBase;
    if (const int code = recorderLibav().avcodec_parameters_from_context(stream->codecpar, open->encoder); code < 0) {
        error = "cannot set up the video stream: " + recorderError(code);
        return false;
    }
    if (const int code = recorderLibav().avio_open(&open->muxer->pb, recorderPath(output).c_str(), AVIO_FLAG_WRITE);
        code < 0) {
        error = "cannot write " + recorderPath(output) + ": " + recorderError(code);
        return false;
    }
    if (const int code = recorderLibav().avformat_write_header(open->muxer, nullptr); code < 0) {
        error = "cannot write the video: " + recorderError(code);
        return false;
    }
    open->frame = recorderLibav().av_frame_alloc();
    if (!open->frame) {
        error = "out of memory";
        return false;
    }
    open->frame->width = width;
    open->frame->height = height;
    open->frame->format = AV_PIX_FMT_YUV420P;
    if (const int code = recorderLibav().av_frame_get_buffer(open->frame, 0); code < 0) {
        error = "out of memory: " + recorderError(code);
        return false;
    }
    open->scaler = recorderLibav().sws_getCachedContext(nullptr, width, height, AV_PIX_FMT_BGR0, width, height,
                                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!open->scaler) {
        error = "cannot convert the frames";
        return false;
    }
    _open = std::move(open);
    return true;
}

bool FrameRecorder::write(const uint8_t *pixels, int bytesPerLine, int64_t milliseconds, std::string &error)
{
    if (!_open) {
        error = "no video is open";
        return false;
    }
    // Equal or earlier times are skipped and still count as success, so pts values always rise:
    // after a frame at 40 ms, another at 40 ms is dropped.
    if (milliseconds <= _open->last)
        return true;
    // The encoder may still hold the previous frame's buffers; this gives the frame writable ones
    // before sws_scale fills them.
    if (const int code = recorderLibav().av_frame_make_writable(_open->frame); code < 0) {
        error = "out of memory: " + recorderError(code);
        return false;
    }
    const uint8_t *planes[] = {pixels};
    const int strides[] = {bytesPerLine};
    recorderLibav().sws_scale(_open->scaler, planes, strides, 0, _open->encoder->height, _open->frame->data,
                              _open->frame->linesize);
    _open->frame->pts = milliseconds;
    _open->last = milliseconds;
    error = _open->encode(_open->frame);
    return error.empty();
}

bool FrameRecorder::close(std::string &error)
{
    if (!_open) {
        error = "no video is open";
        return false;
    }
    // A null frame drains what the encoder still holds. The trailer (MP4's index) is written only
    // if that worked, and the file is closed either way.
    error = _open->encode(nullptr);
    if (error.empty()) {
        if (const int code = recorderLibav().av_write_trailer(_open->muxer); code < 0)
            error = "cannot finish the video: " + recorderError(code);
    }
    _open.reset();
    return error.empty();
}

} // namespace videocompress
