#pragma once

#include "core/time/Timer.h"
#include "features/inference/vad/Amplitude.h"
#include "features/inference/vad/MicrophoneRecorder.h"
#include "features/inference/vad/VoiceDetector.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace exam {

// What voice detection shows: whether the detector exists, whether the last
// chunk was a new detection, how long the current recording runs and the
// microphone's level. Fields that nothing writes stay empty.
struct VoiceVadState
{
    Q_GADGET
    Q_PROPERTY(bool isActive MEMBER isActive CONSTANT)
    Q_PROPERTY(bool isInitialized MEMBER isInitialized CONSTANT)
    Q_PROPERTY(bool isSpeaking MEMBER isSpeaking CONSTANT)
    Q_PROPERTY(int recordDuration MEMBER recordDuration CONSTANT)
    Q_PROPERTY(bool isRecording READ isRecording CONSTANT)
    Q_PROPERTY(double level READ level CONSTANT)
public:
    bool isActive = false;
    bool isInitialized = false;
    bool isSpeaking = false;
    std::optional<double> volume;
    QPointer<MicrophoneRecorder> audioRecorder;
    int recordDuration = 0; // seconds
    QPointer<Timer> timer;
    std::shared_ptr<QMetaObject::Connection> recordSub;
    RecordState recordState = RecordState::Stop;
    std::shared_ptr<QMetaObject::Connection> amplitudeSub;
    std::optional<Amplitude> amplitude;
    std::nullptr_t recognizer = nullptr;
    std::nullptr_t stream = nullptr;
    std::shared_ptr<VoiceDetector> vad;

    bool isRecording() const { return recordState == RecordState::Record; }
    // The last reading's level in dBFS, or silence before the first.
    double level() const { return amplitude ? amplitude->current : Amplitude::silence; }

    // "VoiceVadState(isActive: false, isInitialized: ...)", every field by name.
    QString toString() const;
    // Handles (recorder, subscriptions, detector) compare by identity.
    bool operator==(const VoiceVadState &) const = default;
};

} // namespace exam
