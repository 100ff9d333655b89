#pragma once

#include "capture/LiveAudioCapture.h"

#include <QElapsedTimer>
#include <QTimer>

namespace exam {

// A 440 Hz sine in 10-ms chunks, for tests and benchmarks. A timer paces it;
// each tick sends every chunk due by the clock, so the stream keeps real time
// on average however late the timer fires.
class LiveTestToneCapture : public LiveAudioCapture
{
    Q_OBJECT

public:
    static constexpr double frequency = 440.0;

    explicit LiveTestToneCapture(QObject *parent = nullptr);
    ~LiveTestToneCapture() override;

    bool start() override;
    void stop() override;

private:
    void sendDue();
    QByteArray nextChunk();

    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _sent = 0;   // chunks since start()
    qint64 _sample = 0; // samples since the first start, for a continuous wave
};

} // namespace exam
