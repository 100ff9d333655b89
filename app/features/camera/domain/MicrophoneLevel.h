#pragma once

#include "core/providers/Notifier.h"

#include <QByteArray>

namespace exam {

// How loud the microphone is right now, from 0 (silence, or -60 dBFS and
// below) to 1 (full scale), read from the newest block of 16-bit samples.
// The platform side feeds the blocks; with none fed it stays at 0.
class MicrophoneLevel : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(qreal level READ level NOTIFY stateChanged)
    Q_PROPERTY(bool hasMicrophone READ hasMicrophone NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    qreal level() const { return _level; }
    virtual bool hasMicrophone() const { return false; }

    // One block of signed 16-bit mono samples.
    void feedPcm(const QByteArray &samples);

    static qreal levelOf(const QByteArray &samples);

private:
    qreal _level = 0;
};

} // namespace exam
