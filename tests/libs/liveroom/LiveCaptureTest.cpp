// The Qt-only captures of the room over LiveKit's SDK core: test patterns
// and tone (size, pace, content, the count of live captures), the primary
// screen on an X display, device captures on a machine without the device,
// the conversion of a device's own audio format, and playback.
#include "Wait.h"

#include "capture/LiveAudioConverter.h"
#include "capture/LiveAudioPlayback.h"
#include "capture/LiveCaptureSources.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>

using namespace exam;
using exam::testing::waitUntil;
using namespace Qt::StringLiterals;

namespace {

// What one video capture delivered, in arrival order: each frame as an image, the clock's
// milliseconds when it came, and the pixel format of the latest frame.
struct Frames
{
    QList<QImage> images;
    QList<qint64> atMs;
    QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::Format_Invalid;
};

// The connection uses the capture as its context, so it ends when the capture is destroyed;
// `frames` is captured by reference and must outlive the capture.
void collect(LiveVideoCapture &capture, Frames &frames, const QElapsedTimer &clock)
{
    QObject::connect(&capture, &LiveVideoCapture::frameCaptured, &capture, [&](const QVideoFrame &frame) {
        frames.format = frame.pixelFormat();
        frames.images.append(frame.toImage());
        frames.atMs.append(clock.elapsed());
    });
}

// Sign changes of signed 16-bit samples.
int zeroCrossings(std::span<const qint16> samples)
{
    // Counts adjacent pairs on opposite sides of zero, with zero counted as positive: {-1, 0, 5,
    // -3} gives 2, and an empty or one-sample span gives 0.
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        crossings += int((samples[i - 1] < 0) != (samples[i] < 0));
    return crossings;
}

std::span<const qint16> samplesOf(const QByteArray &bytes)
{
    // Views the bytes as native-endian 16-bit samples without copying, so the span is valid only
    // while `bytes` is; integer division drops an odd trailing byte (7 bytes give 3 samples).
    return {reinterpret_cast<const qint16 *>(bytes.constData()), size_t(bytes.size()) / sizeof(qint16)};
}

// The pattern string goes to LiveTestCaptureSources as it stands; `moves` says whether the first
// and tenth frames must differ.
struct PatternCase
{
    QByteArray pattern;
    QSize size;
    int fps;
    bool moves;
};

// Names the case in gtest's output, as in "ball 320x240@30".
void PrintTo(const PatternCase &c, std::ostream *out)
{
    *out << c.pattern.toStdString() << " " << c.size.width() << "x" << c.size.height() << "@" << c.fps;
}

class LiveTestPatternTest : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(LiveTestPatternTest, GivesFramesOfTheAskedSizeNoFasterThanTheAskedRate)
{
    const PatternCase c = GetParam();
    LiveTestCaptureSources sources(c.pattern);
    // The count is taken first, so the test can check that it rises by one while the capture
    // exists and falls back once the block below destroys it.
    const int before = sources.liveSources();
    QElapsedTimer clock;
    clock.start();
    Frames frames;
    {
        // The capture lives only in this block; leaving it destroys the capture, which must bring
        // liveSources back to `before`.
        auto capture = sources.createCamera(c.size, c.fps);
        EXPECT_EQ(sources.liveSources(), before + 1);
        collect(*capture, frames, clock);
        ASSERT_TRUE(capture->start()) << capture->error().toStdString();
        ASSERT_TRUE(waitUntil([&] { return frames.images.size() >= 10; }));
    }
    EXPECT_EQ(sources.liveSources(), before);
    EXPECT_TRUE(frames.format == QVideoFrameFormat::Format_BGRX8888
                || frames.format == QVideoFrameFormat::Format_RGBX8888);
    // The timing check below allows 10% slack: at 30 fps the tenth frame may come no earlier than
    // 9000 / 30 * 9 / 10 = 270 ms, and at 50 fps no earlier than 162 ms.
    for (const QImage &image : frames.images)
        EXPECT_EQ(image.size(), c.size);
    // The tenth frame nine intervals after the start at the least (a slow
    // machine only makes that later). Counted from the start rather than
    // from the first frame, which a busy machine may deliver late while the
    // timer keeps its schedule.
    EXPECT_GE(frames.atMs[9], 9 * 1000 / c.fps * 9 / 10) << frames.atMs[9];
    EXPECT_EQ(frames.images[0] != frames.images[9], c.moves);
}

TEST_P(LiveTestPatternTest, DrawsItsPicture)
{
    const PatternCase c = GetParam();
    LiveTestCaptureSources sources(c.pattern);
    auto capture = sources.createCamera(c.size, c.fps);
    Frames frames;
    collect(*capture, frames, QElapsedTimer());
    ASSERT_TRUE(capture->start());
    ASSERT_TRUE(waitUntil([&] { return !frames.images.isEmpty(); }));
    // Converted to RGB32 so that pixel() gives opaque 0xffRRGGBB values that compare with qRgb.
    const QImage image = frames.images.first().convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    // Samples every fourth pixel in each direction; a 160x120 frame gives 40 x 30 samples.
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    // "smpte horizontal-speed=4" also takes this branch; only the first frame is checked, before
    // it has scrolled.
    if (c.pattern.startsWith("smpte")) {
        // The seven bars of the first frame, left to right from grey to blue.
        EXPECT_EQ(image.pixel(2, 2), qRgb(0xc0, 0xc0, 0xc0));
        // width() - 3 keeps the sample as far from the right edge as x = 2 keeps it from the left.
        EXPECT_EQ(image.pixel(image.width() - 3, 2), qRgb(0, 0, 0xc0));
        // Exactly seven colours on the sampled grid means nothing but the bars appears.
        EXPECT_EQ(colours.size(), 7);
    } else {
        // Any other pattern, here only "ball", must show both black and white among the samples.
        EXPECT_TRUE(colours.contains(qRgb(0, 0, 0)));
        EXPECT_TRUE(colours.contains(qRgb(255, 255, 255)));
    }
}

// The pictures go out as images too, drawn into a few buffers again and
// again; one that a receiver still holds is never drawn over.
TEST_P(LiveTestPatternTest, ReusesItsPicturesButNeverOneStillHeld)
{
    const PatternCase c = GetParam();
    LiveTestCaptureSources sources(c.pattern);
    auto capture = sources.createCamera(c.size, c.fps);
    ASSERT_TRUE(capture->givesImages());
    // `held` shares the first picture's buffer, while `heldPixels` is a deep copy; drawing into
    // the held buffer would make the two differ.
    QImage held;
    QImage heldPixels;
    QList<const uchar *> later;
    QObject::connect(capture.get(), &LiveVideoCapture::imageCaptured, capture.get(), [&](const QImage &image) {
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        if (held.isNull()) {
            held = image;
            heldPixels = image.copy();
        } else {
            // Later pictures are kept only by buffer address, so they do not hold those buffers.
            later << image.constBits();
        }
    });
    ASSERT_TRUE(capture->start());
    ASSERT_TRUE(waitUntil([&] { return later.size() >= 10; }));
    // Stopped before the checks so that no picture arrives while they run.
    capture->stop();
    EXPECT_FALSE(later.contains(held.constBits())) << "a held picture was drawn over";
    EXPECT_EQ(held, heldPixels);
    // Distinct addresses among all later pictures; at most three shows that the buffers are
    // reused.
    const QSet<const uchar *> buffers(later.begin(), later.end());
    EXPECT_LE(buffers.size(), 3) << "a new buffer for each picture";
}

INSTANTIATE_TEST_SUITE_P(Patterns, LiveTestPatternTest,
                         ::testing::Values(PatternCase{"ball", QSize(320, 240), 30, true},
                                           PatternCase{"smpte horizontal-speed=4", QSize(640, 360), 15, true},
                                           PatternCase{"smpte", QSize(160, 120), 50, false}));

// Chunks must keep pace with the clock, so none arrive early, and after a stall the chunks that
// came due must still be delivered.
TEST(LiveTestToneTest, GivesTenMillisecondChunksOfA440HzToneAtRealTimePace)
{
    LiveTestCaptureSources sources;
    auto tone = sources.createMicrophone();
    QList<QByteArray> chunks;
    QObject::connect(tone.get(), &LiveAudioCapture::samplesCaptured, tone.get(),
                     [&](const QByteArray &chunk) { chunks.append(chunk); });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(tone->start());
    // A busy event loop: the chunks due meanwhile come all at once after it.
    QThread::msleep(300);
    ASSERT_TRUE(waitUntil([&] { return !chunks.isEmpty(); }));
    // After 300 ms of blocking, at least 30 chunks of 10 ms are due, and they must already be in
    // the first batch.
    EXPECT_GE(chunks.size(), 30);
    ASSERT_TRUE(waitUntil([&] { return chunks.size() >= 100; }));
    // The elapsed time when the hundredth chunk is in hand caps the count: 1000 ms allows at most
    // 101 chunks.
    const qint64 elapsed = clock.elapsed();
    // Never ahead of the clock.
    EXPECT_LE(chunks.size(), elapsed / 10 + 1);
    QByteArray second;
    // The first 100 chunks of 10 ms make one second, the span the 880 crossings below are counted
    // over.
    for (const QByteArray &chunk : chunks.mid(0, 100)) {
        EXPECT_EQ(chunk.size(), LiveAudioCapture::samplesPerChunk * int(sizeof(qint16)));
        second.append(chunk);
    }
    // One second of 440 Hz crosses zero 880 times.
    EXPECT_NEAR(zeroCrossings(samplesOf(second)), 880, 2);
}

struct ConversionCase
{
    QAudioFormat::SampleFormat sampleFormat;
    int rate;
    int channels;
};

// The sample format is printed as its enum value.
void PrintTo(const ConversionCase &c, std::ostream *out)
{
    *out << "format " << int(c.sampleFormat) << ", " << c.rate << " Hz, " << c.channels << " channels";
}

// One second of a 440 Hz sine in the given format.
QByteArray toneIn(const ConversionCase &c)
{
    // Builds `rate` frames at half of full scale, with the same value in each channel; UInt8
    // centres on 128, so its peak is 128 + 64 = 192.
    QAudioFormat format;
    format.setSampleFormat(c.sampleFormat);
    format.setSampleRate(c.rate);
    format.setChannelCount(c.channels);
    // Size is frames times bytes per frame: 44100 Hz stereo Float gives 44100 * 8 = 352800 bytes.
    QByteArray bytes(qsizetype(c.rate) * format.bytesPerFrame(), Qt::Uninitialized);
    char *out = bytes.data();
    for (int i = 0; i < c.rate; ++i) {
        const double value = 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / c.rate);
        // `out` advances by one sample after each channel, so the channels interleave within each
        // frame.
        for (int ch = 0; ch < c.channels; ++ch, out += format.bytesPerSample()) {
            switch (c.sampleFormat) {
            case QAudioFormat::UInt8:
                *out = char(quint8(128 + std::lround(value * 127)));
                break;
            case QAudioFormat::Int16:
                // qToUnaligned writes in host byte order at any byte offset.
                qToUnaligned(qint16(std::lround(value * 32767)), out);
                break;
            case QAudioFormat::Int32:
                qToUnaligned(qint32(std::lround(value * 2147483647.0)), out);
                break;
            // Float is the only other format the cases use.
            default:
                qToUnaligned(float(value), out);
            }
        }
    }
    return bytes;
}

class LiveAudioConverterTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(LiveAudioConverterTest, GivesTheSameToneAs48kHzMono16Bit)
{
    const ConversionCase c = GetParam();
    QAudioFormat format;
    format.setSampleFormat(c.sampleFormat);
    format.setSampleRate(c.rate);
    format.setChannelCount(c.channels);
    LiveAudioConverter converter(format);
    // Every case's format must be one the converter accepts.
    ASSERT_TRUE(converter.isValid());
    const QByteArray input = toneIn(c);
    // The 1001-byte pieces fit no frame larger than one byte: 6-channel Int16 frames are 12 bytes,
    // so its pieces end mid-frame and, being odd, mid-sample.
    QByteArray output;
    // Pieces that cut samples and frames apart, as a device's reads may.
    for (qsizetype at = 0; at < input.size(); at += 1001)
        output.append(converter.convert(input.mid(at, 1001)));
    const auto samples = samplesOf(output);
    // Whatever the input rate and channel count, one second must come out as about 48000 mono
    // samples, with 2 samples allowed for resampling at the ends.
    EXPECT_NEAR(double(samples.size()), 48000.0, 2.0);
    EXPECT_NEAR(zeroCrossings(samples), 880, 2);
    const auto peak = *std::max_element(samples.begin(), samples.end());
    // An input at half scale peaks at 16384 in 16-bit; the tolerance of 400 covers UInt8, where
    // one 8-bit step is 256 in 16-bit.
    EXPECT_NEAR(peak, 16384, 400);
}

// The cases cover each sample format, 2 and 6 channels, and rates below, at and above 48 kHz.
INSTANTIATE_TEST_SUITE_P(Formats, LiveAudioConverterTest,
                         ::testing::Values(ConversionCase{QAudioFormat::Float, 44100, 2},
                                           ConversionCase{QAudioFormat::Int16, 48000, 2},
                                           ConversionCase{QAudioFormat::Int32, 16000, 1},
                                           ConversionCase{QAudioFormat::UInt8, 8000, 1},
                                           ConversionCase{QAudioFormat::Int16, 96000, 6}));

// A window showing four colours, one to a quarter of the screen.
class QuartersWindow : public QRasterWindow
{
public:
    // Opaque red, green, blue and yellow; index i fills column i % 2 and row i / 2, so red is
    // top-left and yellow bottom-right.
    static constexpr QRgb Colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00};

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Integer halves: on an odd size, the last column or row is left unpainted.
        const int w = width() / 2;
        const int h = height() / 2;
        for (int i = 0; i < 4; ++i)
            painter.fillRect(QRect((i % 2) * w, (i / 2) * h, w, h), QColor::fromRgb(Colours[i]));
    }
};

TEST(LiveScreenCaptureTest, GivesThePrimaryScreenScaledToFitTheAskedSize)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "needs an X display";
    QScreen *screen = QGuiApplication::primaryScreen();
    QuartersWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    // A frameless window over the whole primary screen makes the screen capture show the four
    // quarters.
    window.setGeometry(screen->geometry());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));

    const QSize asked(320, 240);
    LiveDeviceCaptureSources sources;
    auto capture = sources.createScreen(asked, 10);
    QImage last;
    QObject::connect(capture.get(), &LiveVideoCapture::frameCaptured, capture.get(),
                     [&](const QVideoFrame &frame) { last = frame.toImage().convertToFormat(QImage::Format_RGB32); });
    ASSERT_TRUE(capture->start()) << capture->error().toStdString();
    // QSize::scaled truncates: a 1920x1080 screen fits 320x240 as 320x180, and 1366x768 as
    // 320x179.
    const QSize expected = screen->size().scaled(asked, Qt::KeepAspectRatio);
    const auto showsQuarters = [&] {
        // Each side is rounded down to even before the comparison, so 320x179 is matched by a
        // 320x178 frame.
        if (last.size() != QSize(expected.width() & ~1, expected.height() & ~1))
            return false;
        for (int i = 0; i < 4; ++i) {
            // The centre of quarter i lies a quarter of the frame in, plus half a frame for the
            // right column or the bottom row.
            const QPoint centre(last.width() / 4 + (i % 2) * last.width() / 2,
                                last.height() / 4 + (i / 2) * last.height() / 2);
            if (last.pixel(centre) != QuartersWindow::Colours[i])
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(showsQuarters)) << "last frame " << last.width() << "x" << last.height();
}

// The device captures on a machine without the device (the test machines
// have none): start() says why, and nothing hangs or crashes.
TEST(LiveDeviceCaptureTest, FailsCleanlyWithoutTheDevice)
{
    LiveDeviceCaptureSources sources;
    if (QMediaDevices::videoInputs().isEmpty()) {
        auto camera = sources.createCamera(QSize(640, 480), 30);
        EXPECT_FALSE(camera->start());
        EXPECT_FALSE(camera->error().isEmpty());
        // stop() after a failed start() must return as well.
        camera->stop();
    }
    if (QMediaDevices::audioInputs().isEmpty()) {
        auto microphone = sources.createMicrophone();
        EXPECT_FALSE(microphone->start());
        EXPECT_FALSE(microphone->error().isEmpty());
        microphone->stop();
    }
    // Skipped only when both devices exist, that is, when neither branch above ran.
    if (!QMediaDevices::videoInputs().isEmpty() && !QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera and a microphone";
}

TEST(LiveAudioPlaybackTest, TakesSamplesWithOrWithoutAnOutput)
{
    // 480 frames of stereo 16-bit silence, 1920 bytes, which is 10 ms at 48 kHz.
    const QByteArray chunk(qsizetype(480) * 2 * qsizetype(sizeof(qint16)), '\0');
    // Output "none" must report not playing; with the empty device name, the test requires only
    // that play() keeps returning.
    for (const QString &device : {u"none"_s, QString()}) {
        LiveAudioPlayback playback(48000, 2, device);
        if (device == u"none"_s) {
            EXPECT_FALSE(playback.isPlaying());
        }
        // Far more than the output holds: the rest is dropped, nothing queues.
        for (int i = 0; i < 500; ++i)
            playback.play(chunk);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The GUI application is needed before any test, for the screen, the window and the platform
    // name.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
