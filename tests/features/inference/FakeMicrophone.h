/*
 * Test double for MicrophoneRecorder. Public fields decide what it reports and count the calls
 * made to it. startStream and stop emit the matching state change before they return, so the code
 * under test sees Record or Stop at once.
 */
#pragma once

#include "features/inference/vad/MicrophoneRecorder.h"

#include <QStringList>
#include <QtEndian>

#include <optional>

namespace exam::testing {

// A microphone the test plays: it says what it allows and the test emits
// its chunks, states and readings.
class FakeMicrophone : public MicrophoneRecorder
{
    Q_OBJECT
public:
    bool permission = true;
    // By default only these two encoders are reported as supported.
    QList<AudioEncoder> encoders{AudioEncoder::Wav, AudioEncoder::Pcm16bits};
    int streamsStarted = 0;
    int stops = 0;
    int disposals = 0;
    int amplitudeInterval = 0;
    // The last config passed to startStream; empty until a stream starts.
    std::optional<RecordConfig> config;

    bool hasPermission() override { return permission; }
    bool isEncoderSupported(AudioEncoder encoder) override { return encoders.contains(encoder); }
    QStringList listInputDevices() override { return {QStringLiteral("Test microphone")}; }
    bool startStream(const RecordConfig &asked) override
    {
        ++streamsStarted;
        config = asked;
        emit stateChanged(RecordState::Record);
        return true;
    }
    void stop(std::function<void()> done) override
    {
        ++stops;
        emit stateChanged(RecordState::Stop);
        // done may be null. When given, it runs at once, after Stop has been emitted.
        if (done)
            done();
    }
    void setAmplitudeInterval(int milliseconds) override { amplitudeInterval = milliseconds; }
    void dispose() override { ++disposals; }

    // Plays `samples` (16-bit) as one chunk.
    void play(const std::vector<qint16> &samples)
    {
        // Two bytes per sample, so 3 samples give a 6-byte chunk. Uninitialized is fine because
        // every byte pair is written below.
        QByteArray chunk(qsizetype(samples.size()) * 2, Qt::Uninitialized);
        for (std::size_t k = 0; k < samples.size(); ++k)
            qToLittleEndian(samples[k], chunk.data() + 2 * qsizetype(k));
        emit chunkReady(chunk);
    }
};

} // namespace exam::testing
