/*
 * Formats the voice detection state as one log line, naming each field with its value.
 */
#include "features/inference/vad/VoiceVadState.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString flag(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

QString handle(const void *pointer)
{
    // Pointers print as hexadecimal with a 0x prefix; for example, address 4096 prints as 0x1000.
    return pointer ? u"0x%1"_s.arg(quintptr(pointer), 0, 16) : u"null"_s;
}

QString stateName(RecordState state)
{
    switch (state) {
    case RecordState::Record:
        return u"record"_s;
    case RecordState::Pause:
        return u"pause"_s;
    case RecordState::Stop:
        // Stop and any value outside the three cases fall through to the final return, so a name
        // is always produced.
        break;
    }
    return u"stop"_s;
}

} // namespace

QString VoiceVadState::toString() const
{
    const QString amplitudeText = amplitude
                                      ? u"Amplitude(current: %1, max: %2)"_s.arg(amplitude->current).arg(amplitude->max)
                                      : u"null"_s;
    // The first arg call fills %1 to %9 and the second fills the remaining %10 to %12; recognizer
    // and stream, being nullptr_t, are always written as null.
    return u"VoiceVadState(isActive: %1, isInitialized: %2, isSpeaking: %3, volume: %4, audioRecorder: %5, "
           u"recordDuration: %6, timer: %7, recordSub: %8, recordState: %9, amplitudeSub: %10, amplitude: %11, "
           u"recognizer: null, stream: null, vad: %12)"_s
               .arg(flag(isActive), flag(isInitialized), flag(isSpeaking),
                    volume ? QString::number(*volume) : u"null"_s, handle(audioRecorder.data()),
                    QString::number(recordDuration), handle(timer.data()), handle(recordSub.get()),
                    stateName(recordState))
               .arg(handle(amplitudeSub.get()), amplitudeText, handle(vad.get()));
}

} // namespace exam
