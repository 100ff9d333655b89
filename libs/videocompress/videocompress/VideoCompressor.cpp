#include "videocompress/VideoCompressor.h"

#include "videocompress/LibavLibrary.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

namespace videocompress {

namespace {

const LibavApi &libav()
{
    return LibavLibrary::api();
}

struct Preset
{
    int maxLongSide;
    int maxShortSide;
    int crf;            // x264's constant quality; higher is smaller
    int mfQuality;      // about the same look from Windows' H.264 encoder (0-100; higher is larger)
    int mpeg4Quantiser; // the same look for the MPEG-4 Part 2 fallback
    const char *x264Speed;
    // Frames the encoder keeps in flight; they bound its memory.
    int bFrames;
    int lookahead;
};

// Preset 1: a room sweep at 2 frames per second needs the walls and the desk to
// be recognisable, not fine detail, and is uploaded over whatever network the
// examinee has.
constexpr Preset roomPreset{1280, 720, 28, 50, 6, "veryfast", 1, 5};

struct InputCloser
{
    void operator()(AVFormatContext *context) const { libav().avformat_close_input(&context); }
};
struct OutputCloser
{
    void operator()(AVFormatContext *context) const
    {
        if (context->pb)
            libav().avio_closep(&context->pb);
        libav().avformat_free_context(context);
    }
};
struct CodecCloser
{
    void operator()(AVCodecContext *context) const { libav().avcodec_free_context(&context); }
};
struct FrameFreer
{
    void operator()(AVFrame *frame) const { libav().av_frame_free(&frame); }
};
struct PacketFreer
{
    void operator()(AVPacket *packet) const { libav().av_packet_free(&packet); }
};
struct ScalerFreer
{
    void operator()(SwsContext *scaler) const { libav().sws_freeContext(scaler); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;

// The encoders in order of preference: x264 (Linux), Windows' own Media
// Foundation H.264 encoder, then FFmpeg's MPEG-4 Part 2 encoder, which is
// always there (Wine, and Windows editions without the media features, have
// no Media Foundation H.264 encoder: opening it fails there).
enum class Encoder { X264, MediaFoundation, Mpeg4 };
constexpr std::pair<Encoder, const char *> encoders[] = {
    {Encoder::X264, "libx264"}, {Encoder::MediaFoundation, "h264_mf"}, {Encoder::Mpeg4, "mpeg4"}};

// FFmpeg takes file names in UTF-8 on every system (on Windows too, where
// path::string() would give the ANSI code page).
std::string utf8(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    libav().av_strerror(code, text, sizeof text);
    return text;
}

int64_t frameDuration(const AVFrame *frame)
{
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(58, 2, 100)
    return frame->duration;
#else
    return frame->pkt_duration;
#endif
}

// The largest even size within the preset's box, keeping the aspect ratio and
// never enlarging.
std::pair<int, int> fittedSize(int width, int height, const Preset &preset)
{
    const int longSide = std::max(width, height);
    const int shortSide = std::min(width, height);
    const double scale = std::min(
        {1.0, double(preset.maxLongSide) / longSide, double(preset.maxShortSide) / shortSide});
    auto even = [](double side) { return std::max(2, int(std::lround(side)) & ~1); };
    return {even(width * scale), even(height * scale)};
}

std::filesystem::path temporaryBeside(const std::filesystem::path &output)
{
    std::random_device random;
    const auto suffix = std::to_string(std::uniform_int_distribution<unsigned>(0, 0xffffff)(random));
    std::filesystem::path name(".");
    name += output.filename().native();
    name += "." + suffix + ".part";
    return output.parent_path() / name;
}

// One compression: the input is read packet by packet, every decoded frame
// replaces the one held, and the held frame is encoded once for each output
// slot (1 / fps seconds) that passes, so only one decoded frame and the
// encoder's own look-ahead are in memory at any time.
class Compression
{
public:
    Compression(std::filesystem::path input, std::filesystem::path output, const Settings &settings,
                const std::atomic_bool &cancel)
        : _input(std::move(input))
        , _output(std::move(output))
        , _fps(settings.framesPerSecond)
        , _cancel(cancel)
    {
    }
    ~Compression() { stopEncoding(true); }
    Compression(const Compression &) = delete;
    Compression &operator=(const Compression &) = delete;

    Result run()
    {
        std::string error = openInput();
        if (error.empty())
            error = transcode();
        if (error.empty() && _cancel.load())
            return cancelled();
        if (!error.empty())
            return failed(error);
        std::error_code renameError;
        std::filesystem::rename(_temporary, _output, renameError);
        if (renameError)
            return failed("cannot move the compressed video to " + utf8(_output) + ": " + renameError.message());
        return {Result::Status::Done, {}};
    }

private:
    Result cancelled()
    {
        discardOutput();
        return {Result::Status::Cancelled, {}};
    }

    Result failed(const std::string &error)
    {
        discardOutput();
        return {Result::Status::Failed, error};
    }

    void discardOutput()
    {
        stopEncoding(true);
        _muxer.reset();
        if (!_temporary.empty()) {
            std::error_code ignored;
            std::filesystem::remove(_temporary, ignored);
        }
    }

    std::string openInput()
    {
        AVFormatContext *context = nullptr;
        // Only the local file: a playlist-like input must not make the
        // demuxer open other files or reach the network.
        AVDictionary *options = nullptr;
        libav().av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int opened = libav().avformat_open_input(&context, utf8(_input).c_str(), nullptr, &options);
        libav().av_dict_free(&options);
        if (opened < 0)
            return "cannot open " + utf8(_input) + ": " + avError(opened);
        _demuxer.reset(context);
        if (const int code = libav().avformat_find_stream_info(context, nullptr); code < 0)
            return "cannot read the streams of " + utf8(_input) + ": " + avError(code);
#if LIBAVFORMAT_VERSION_MAJOR >= 59
        const AVCodec *decoder = nullptr;
#else
        AVCodec *decoder = nullptr;
#endif
        _videoIndex = libav().av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (_videoIndex < 0 || !decoder)
            return utf8(_input) + " has no video that can be decoded";
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            if (int(i) != _videoIndex)
                context->streams[i]->discard = AVDISCARD_ALL;
        }
        const AVStream *stream = context->streams[_videoIndex];
        _decoder.reset(libav().avcodec_alloc_context3(decoder));
        if (!_decoder)
            return "out of memory";
        if (const int code = libav().avcodec_parameters_to_context(_decoder.get(), stream->codecpar); code < 0)
            return "cannot set up the video decoder: " + avError(code);
        _decoder->pkt_timebase = stream->time_base;
        // Decoding every input frame is most of the work; each decoding thread
        // holds a few more frames, so their number is capped.
        _decoder->thread_count = int(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
        _decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        // Frames that no other frame refers to are mostly dropped anyway when a
        // 30 fps recording becomes 2 fps; not decoding them saves a third of the
        // work on inputs with B-frames. The frame kept for a slot is then at most
        // a few input frames earlier.
        if (av_q2d(stream->avg_frame_rate) > 4.0 * _fps)
            _decoder->skip_frame = AVDISCARD_NONREF;
        if (const int code = libav().avcodec_open2(_decoder.get(), decoder, nullptr); code < 0)
            return "cannot open the video decoder: " + avError(code);
        return {};
    }

    std::string transcode()
    {
        PacketPtr packet(libav().av_packet_alloc());
        _decoded.reset(libav().av_frame_alloc());
        _held.reset(libav().av_frame_alloc());
        if (!packet || !_decoded || !_held)
            return "out of memory";
        while (!_cancel.load()) {
            const int code = libav().av_read_frame(_demuxer.get(), packet.get());
            if (code == AVERROR_EOF)
                break;
            if (code < 0)
                return "cannot read " + utf8(_input) + ": " + avError(code);
            const bool video = packet->stream_index == _videoIndex;
            // Frames left undecoded still count towards the length.
            if (video && packet->pts != AV_NOPTS_VALUE && _hasHeld)
                _lastEnd = std::max(_lastEnd, packet->pts + std::max<int64_t>(packet->duration, 0));
            std::string error = video ? decode(packet.get()) : std::string();
            libav().av_packet_unref(packet.get());
            if (!error.empty())
                return error;
        }
        if (_cancel.load())
            return {};
        if (std::string error = decode(nullptr); !error.empty())
            return error;
        if (!_hasHeld)
            return utf8(_input) + " has no video frame that can be decoded";
        if (std::string error = finishSlots(); !error.empty())
            return error;
        if (std::string error = stopEncoding(false); !error.empty())
            return error;
        if (std::string error = encode(nullptr); !error.empty())
            return error;
        if (const int code = libav().av_write_trailer(_muxer.get()); code < 0)
            return "cannot finish the compressed video: " + avError(code);
        if (const int code = libav().avio_closep(&_muxer->pb); code < 0)
            return "cannot write the compressed video: " + avError(code);
        return {};
    }

    std::string decode(const AVPacket *packet)
    {
        int code = libav().avcodec_send_packet(_decoder.get(), packet);
        // A broken packet in a long recording costs one frame, not the video.
        if (code < 0 && code != AVERROR_INVALIDDATA)
            return "cannot decode " + utf8(_input) + ": " + avError(code);
        while (!_cancel.load()) {
            code = libav().avcodec_receive_frame(_decoder.get(), _decoded.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return {};
            if (code == AVERROR_INVALIDDATA)
                continue;
            if (code < 0)
                return "cannot decode " + utf8(_input) + ": " + avError(code);
            std::string error = take(_decoded.get());
            libav().av_frame_unref(_decoded.get());
            if (!error.empty())
                return error;
        }
        return {};
    }

    // A frame covers the output slots from the one its time rounds to up to
    // the next frame's: the held frame is encoded for every slot before the new
    // frame's, then the new frame is held.
    std::string take(AVFrame *frame)
    {
        const AVRational timeBase = _demuxer->streams[_videoIndex]->time_base;
        int64_t time = frame->best_effort_timestamp;
        if (time == AV_NOPTS_VALUE)
            time = _hasHeld ? _lastEnd : 0;
        if (!_hasHeld)
            _origin = time;
        int64_t duration = frameDuration(frame);
        const AVRational rate = _demuxer->streams[_videoIndex]->avg_frame_rate;
        if (duration <= 0 && rate.num > 0 && rate.den > 0)
            duration = libav().av_rescale_q(1, av_inv_q(rate), timeBase);
        _lastEnd = std::max(_lastEnd, time + std::max<int64_t>(duration, 0));
        const int64_t slot = libav().av_rescale_q_rnd(time - _origin, timeBase, AVRational{1, _fps},
                                                      AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        if (_hasHeld) {
            while (_nextSlot < slot) {
                if (std::string error = emitHeld(); !error.empty())
                    return error;
            }
            libav().av_frame_unref(_held.get());
        }
        if (const int code = libav().av_frame_ref(_held.get(), frame); code < 0)
            return "out of memory: " + avError(code);
        _hasHeld = true;
        return {};
    }

    // The last frame lasts to the end of the input, so the output keeps its
    // duration; a clip shorter than one slot still gives one frame.
    std::string finishSlots()
    {
        const AVRational timeBase = _demuxer->streams[_videoIndex]->time_base;
        const int64_t endSlot = std::max<int64_t>(
            1, libav().av_rescale_q_rnd(_lastEnd - _origin, timeBase, AVRational{1, _fps}, AV_ROUND_NEAR_INF));
        while (_nextSlot < endSlot && !_cancel.load()) {
            if (std::string error = emitHeld(); !error.empty())
                return error;
        }
        return {};
    }

    // Hands the held frame, stamped with its slot, to the encoding thread;
    // waits while that thread has two frames to do.
    std::string emitHeld()
    {
        if (!_encoder) {
            if (std::string error = openOutput(_held.get()); !error.empty())
                return error;
            _encoding = std::thread([this] { encodeQueued(); });
        }
        FramePtr frame(libav().av_frame_clone(_held.get()));
        if (!frame)
            return "out of memory";
        frame->pts = _nextSlot++;
        std::unique_lock lock(_queueMutex);
        _queueChanged.wait(lock, [this] { return _queue.size() < 2 || !_encodeError.empty(); });
        if (!_encodeError.empty())
            return _encodeError;
        _queue.push_back(std::move(frame));
        _queueChanged.notify_all();
        return {};
    }

    // The encoding thread: scales and encodes the queued frames, so encoding
    // one frame overlaps with decoding the next ones.
    void encodeQueued()
    {
        for (;;) {
            FramePtr frame;
            {
                std::unique_lock lock(_queueMutex);
                _queueChanged.wait(lock, [this] { return !_queue.empty() || _noMoreFrames; });
                if (_queue.empty())
                    return;
                frame = std::move(_queue.front());
                _queue.pop_front();
                _queueChanged.notify_all();
            }
            std::string error = scaleAndEncode(frame.get());
            if (!error.empty()) {
                const std::lock_guard lock(_queueMutex);
                _encodeError = std::move(error);
                _queue.clear();
                _queueChanged.notify_all();
                return;
            }
        }
    }

    // Ends the encoding thread once the queue is done (or at once when
    // `drop`); afterwards the encoder belongs to this thread again.
    std::string stopEncoding(bool drop)
    {
        if (!_encoding.joinable())
            return {};
        {
            const std::lock_guard lock(_queueMutex);
            if (drop)
                _queue.clear();
            _noMoreFrames = true;
            _queueChanged.notify_all();
        }
        _encoding.join();
        return _encodeError;
    }

    std::string scaleAndEncode(const AVFrame *frame)
    {
        _scaler.reset(libav().sws_getCachedContext(
            _scaler.release(), frame->width, frame->height, AVPixelFormat(frame->format), _scaled->width,
            _scaled->height, AVPixelFormat(_scaled->format), SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!_scaler)
            return "cannot convert the video's frames";
        if (const int code = libav().av_frame_make_writable(_scaled.get()); code < 0)
            return "out of memory: " + avError(code);
        libav().sws_scale(_scaler.get(), frame->data, frame->linesize, 0, frame->height, _scaled->data,
                          _scaled->linesize);
        _scaled->pts = frame->pts;
        return encode(_scaled.get());
    }

    std::string openEncoder(const AVCodec *codec, Encoder kind, int width, int height, AVRational aspect)
    {
        const Preset &preset = roomPreset;
        _encoder.reset(libav().avcodec_alloc_context3(codec));
        if (!_encoder)
            return "out of memory";
        _encoder->width = width;
        _encoder->height = height;
        // Windows' encoder takes NV12 wherever it runs (in hardware too).
        _encoder->pix_fmt = kind == Encoder::MediaFoundation ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
        _encoder->time_base = AVRational{1, _fps};
        _encoder->framerate = AVRational{_fps, 1};
        _encoder->sample_aspect_ratio = aspect;
        _encoder->gop_size = 10 * _fps;
        // Only one input frame in fifteen reaches the encoder: two threads
        // keep up, and each more would hold its own frames (x264 on its own
        // takes 12 threads and 100 MB more on an 8-core machine).
        _encoder->thread_count = 2;
        _encoder->max_b_frames = preset.bFrames;
        switch (kind) {
        case Encoder::X264:
            libav().av_opt_set(_encoder->priv_data, "preset", preset.x264Speed, 0);
            libav().av_opt_set_int(_encoder->priv_data, "crf", preset.crf, 0);
            libav().av_opt_set_int(_encoder->priv_data, "rc-lookahead", preset.lookahead, 0);
            break;
        case Encoder::MediaFoundation:
            // Constant quality, as with x264; B-frames are left out, since
            // some of Windows' encoders mistime them.
            _encoder->profile = FF_PROFILE_H264_MAIN;
            _encoder->max_b_frames = 0;
            libav().av_opt_set(_encoder->priv_data, "rate_control", "quality", 0);
            libav().av_opt_set_int(_encoder->priv_data, "quality", preset.mfQuality, 0);
            break;
        case Encoder::Mpeg4:
            _encoder->flags |= AV_CODEC_FLAG_QSCALE;
            _encoder->global_quality = FF_QP2LAMBDA * preset.mpeg4Quantiser;
            break;
        }
        if (_muxer->oformat->flags & AVFMT_GLOBALHEADER)
            _encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int code = libav().avcodec_open2(_encoder.get(), codec, nullptr); code < 0)
            return std::string("cannot open the video encoder ") + codec->name + ": " + avError(code);
        return {};
    }

    std::string openOutput(const AVFrame *first)
    {
        const auto [width, height] = fittedSize(first->width, first->height, roomPreset);

        _temporary = temporaryBeside(_output);
        AVFormatContext *context = nullptr;
        if (const int code = libav().avformat_alloc_output_context2(&context, nullptr, "mp4", utf8(_temporary).c_str());
            code < 0)
            return "cannot start an MP4 file: " + avError(code);
        _muxer.reset(context);

        std::string error = "libavcodec has neither an H.264 nor an MPEG-4 encoder";
        for (const auto &[kind, name] : encoders) {
            if (const AVCodec *codec = libav().avcodec_find_encoder_by_name(name)) {
                error = openEncoder(codec, kind, width, height, first->sample_aspect_ratio);
                if (error.empty())
                    break;
                _encoder.reset();
            }
        }
        if (!_encoder)
            return error;

        AVStream *stream = libav().avformat_new_stream(context, nullptr);
        if (!stream)
            return "out of memory";
        stream->time_base = _encoder->time_base;
        if (const int code = libav().avcodec_parameters_from_context(stream->codecpar, _encoder.get()); code < 0)
            return "cannot set up the compressed stream: " + avError(code);
        copyRotation(stream);

        if (const int code = libav().avio_open(&context->pb, utf8(_temporary).c_str(), AVIO_FLAG_WRITE); code < 0)
            return "cannot write " + utf8(_temporary) + ": " + avError(code);
        AVDictionary *options = nullptr;
        // The index goes first so that the file plays while it downloads.
        libav().av_dict_set(&options, "movflags", "+faststart", 0);
        const int code = libav().avformat_write_header(context, &options);
        libav().av_dict_free(&options);
        if (code < 0)
            return "cannot write the compressed video: " + avError(code);

        _scaled.reset(libav().av_frame_alloc());
        if (!_scaled)
            return "out of memory";
        _scaled->width = width;
        _scaled->height = height;
        _scaled->format = _encoder->pix_fmt;
        if (const int frameCode = libav().av_frame_get_buffer(_scaled.get(), 0); frameCode < 0)
            return "out of memory: " + avError(frameCode);
        return {};
    }

    // A phone records upright video as landscape frames with a display
    // rotation; the compressed file shows it the same way.
    void copyRotation(AVStream *stream) const
    {
        const AVStream *source = _demuxer->streams[_videoIndex];
        size_t size = 0;
        const uint8_t *matrix = libav().av_stream_get_side_data(source, AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (!matrix || size == 0)
            return;
        if (uint8_t *copy = libav().av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, size))
            std::copy(matrix, matrix + size, copy);
    }

    std::string encode(const AVFrame *frame)
    {
        if (const int code = libav().avcodec_send_frame(_encoder.get(), frame); code < 0)
            return "cannot encode the video: " + avError(code);
        PacketPtr packet(libav().av_packet_alloc());
        if (!packet)
            return "out of memory";
        AVStream *stream = _muxer->streams[0];
        for (;;) {
            const int code = libav().avcodec_receive_packet(_encoder.get(), packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return {};
            if (code < 0)
                return "cannot encode the video: " + avError(code);
            packet->duration = 1;
            libav().av_packet_rescale_ts(packet.get(), _encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int written = libav().av_interleaved_write_frame(_muxer.get(), packet.get()); written < 0)
                return "cannot write the compressed video: " + avError(written);
        }
    }

    std::filesystem::path _input;
    std::filesystem::path _output;
    std::filesystem::path _temporary;
    int _fps;
    const std::atomic_bool &_cancel;

    InputPtr _demuxer;
    int _videoIndex = -1;
    CodecPtr _decoder;
    FramePtr _decoded;
    FramePtr _held;
    bool _hasHeld = false;
    int64_t _origin = 0;
    int64_t _lastEnd = 0;
    int64_t _nextSlot = 0;

    OutputPtr _muxer;
    CodecPtr _encoder;
    ScalerPtr _scaler;
    FramePtr _scaled;

    // The encoding thread and its queue of frames to encode. Declared last, so
    // the thread has ended before anything it uses goes.
    std::mutex _queueMutex;
    std::condition_variable _queueChanged;
    std::deque<FramePtr> _queue;
    bool _noMoreFrames = false;
    std::string _encodeError;
    std::thread _encoding;
};

} // namespace

Result compress(const std::filesystem::path &input, const std::filesystem::path &output, const Settings &settings,
                const std::atomic_bool &cancel)
{
    if (settings.framesPerSecond < 1 || settings.framesPerSecond > 60)
        return {Result::Status::Failed, "frames per second must be between 1 and 60"};
    if (settings.keepAudio)
        return {Result::Status::Failed, "keeping the audio is not supported"};
    if (settings.qualityPreset != 1)
        return {Result::Status::Failed, "unknown quality preset " + std::to_string(settings.qualityPreset)};
    std::error_code ignored;
    if (std::filesystem::equivalent(input, output, ignored))
        return {Result::Status::Failed, "the compressed video cannot replace its input"};
    if (cancel.load())
        return {Result::Status::Cancelled, {}};
    if (std::string error; !LibavLibrary::load(error))
        return {Result::Status::Failed, error};
    return Compression(input, output, settings, cancel).run();
}

} // namespace videocompress
