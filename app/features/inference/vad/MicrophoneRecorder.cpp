/*
 * Gives each AudioEncoder a lower-camel-case name, e.g. AudioEncoder::AacLc becomes "aacLc".
 */
#include "features/inference/vad/MicrophoneRecorder.h"

using namespace Qt::StringLiterals;

namespace exam {

QString MicrophoneRecorder::encoderName(AudioEncoder encoder)
{
    switch (encoder) {
    case AudioEncoder::AacLc:
        return u"aacLc"_s;
    case AudioEncoder::AacEld:
        return u"aacEld"_s;
    case AudioEncoder::AacHe:
        return u"aacHe"_s;
    case AudioEncoder::AmrNb:
        return u"amrNb"_s;
    case AudioEncoder::AmrWb:
        return u"amrWb"_s;
    case AudioEncoder::Opus:
        return u"opus"_s;
    case AudioEncoder::Flac:
        return u"flac"_s;
    case AudioEncoder::Wav:
        return u"wav"_s;
    case AudioEncoder::Pcm16bits:
        return u"pcm16bits"_s;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer, and then
    // the name is empty.
    return {};
}

} // namespace exam
