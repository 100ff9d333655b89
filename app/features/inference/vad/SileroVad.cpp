/*
 * Detects voice with a model run on an inference session. create builds the session, proves it
 * with one silent window and resets. acceptWaveform buffers samples and, for each full window,
 * shifts in the context, runs the model and passes the probability to follow. follow counts speech
 * and silence in samples and counts the segments that end. The recurrent state the model returns
 * is fed back as the next window's state input.
 */
#include "features/inference/vad/SileroVad.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSileroVad, "exam.inference.vad")

namespace exam {

namespace {

// Positions in _inputs, in the order the constructor builds them.
enum Input { Audio, State, Rate };

// Element count of the {2, 1, 128} state tensor; a returned state is taken only at this size.
constexpr std::int64_t stateSize = std::int64_t{2} * 1 * 128;

} // namespace

Result<std::shared_ptr<SileroVad>> SileroVad::create(InferenceRuntime &runtime, QByteArrayView model,
                                                     const VadConfig &config)
{
    using Made = std::shared_ptr<SileroVad>;
    SessionSettings settings;
    settings.intraOpThreads = config.threads;
    auto session = runtime.createSession(model, settings);
    if (session.isLeft())
        return failure<Made>(session.left());
    // The constructor is private, so the object is made with new rather than make_shared.
    std::shared_ptr<SileroVad> vad(new SileroVad(session.right(), config));
    // One silent window proves the model has the inputs and outputs used here.
    if (auto probe = vad->_session->run(vad->_inputs, vad->_outputNames); probe.isLeft())
        return failure<Made>(probe.left());
    // The detector starts from zeroed audio and state, with no pending samples and no segment
    // open.
    vad->reset();
    return success(std::move(vad));
}

SileroVad::SileroVad(std::shared_ptr<InferenceSession> session, const VadConfig &config)
    : _session(std::move(session))
    , _config(config)
{
    // Durations become sample counts, e.g. 0.25 s at 16000 Hz is 4000 samples.
    const auto samples = [&config](double seconds) { return qint64(seconds * config.sampleRate); };
    _minSpeechSamples = samples(config.minSpeechSeconds);
    _minSilenceSamples = samples(config.minSilenceSeconds);
    _maxSpeechSamples = samples(config.maxSpeechSeconds);
    // Each run's input holds the context and one window, e.g. a window of 512 gives 576 floats.
    const std::int64_t width = contextSize + config.windowSize;
    _inputs = {InferenceTensor::ofFloats("input", {1, width}, std::vector<float>(std::size_t(width))),
               InferenceTensor::ofFloats("state", {2, 1, 128}, std::vector<float>(stateSize)),
               InferenceTensor::ofInts("sr", {}, {config.sampleRate})};
    _pending.reserve(std::size_t(config.windowSize) * 2);
}

void SileroVad::reset()
{
    std::ranges::fill(_inputs[Audio].floats, 0.0F);
    std::ranges::fill(_inputs[State].floats, 0.0F);
    _pending.clear();
    _speechSamples = _silenceSamples = _segmentSamples = 0;
    _triggered = false;
    _lastProbability = 0;
}

void SileroVad::acceptWaveform(std::span<const float> samples)
{
    _pending.insert(_pending.end(), samples.begin(), samples.end());
    const auto window = std::size_t(_config.windowSize);
    std::size_t used = 0;
    std::vector<float> &audio = _inputs[Audio].floats;
    // One run per full window, e.g. 1000 pending samples with a window of 512 run once and keep
    // 488.
    while (_pending.size() - used >= window) {
        // The context is the tail of the previous window's input.
        std::copy(audio.end() - contextSize, audio.end(), audio.begin());
        std::copy_n(_pending.begin() + std::ptrdiff_t(used), window, audio.begin() + contextSize);
        used += window;
        follow(runWindow());
    }
    // Used samples are erased once after the loop rather than per window.
    _pending.erase(_pending.begin(), _pending.begin() + std::ptrdiff_t(used));
}

float SileroVad::runWindow()
{
    ++_windows;
    auto outputs = _session->run(_inputs, _outputNames);
    if (outputs.isLeft()) {
        // A run that fails counts as silence; said once, not per window.
        if (!_failureLogged)
            qCWarning(lcSileroVad) << "Voice detection failed:" << outputs.left();
        _failureLogged = true;
        return 0;
    }
    std::vector<InferenceTensor> &values = outputs.right();
    // The state is taken only at the expected size; otherwise the previous state stays for the
    // next run.
    if (values[1].floats.size() == std::size_t(stateSize))
        _inputs[State].floats.swap(values[1].floats);
    _lastProbability = values[0].floats.empty() ? 0.0F : values[0].floats.front();
    return _lastProbability;
}

void SileroVad::follow(float probability)
{
    const qint64 window = _config.windowSize;
    if (probability > _config.threshold) {
        _silenceSamples = 0;
        if (!_triggered) {
            // Speech windows add up before a segment opens, e.g. with 4000 samples needed and
            // 512-sample windows it opens on the 8th window (4096).
            _speechSamples += window;
            if (_speechSamples >= _minSpeechSamples) {
                _triggered = true;
                _segmentSamples = _speechSamples;
                qCDebug(lcSileroVad) << "speech segment starts";
            }
        } else if ((_segmentSamples += window) >= _maxSpeechSamples) {
            ++_segments;
            _segmentSamples = 0;
            qCDebug(lcSileroVad) << "speech segment cut at its maximum length";
        }
        return;
    }
    // A silent window before a segment opens throws away the speech counted so far, so the speech
    // must be unbroken.
    if (!_triggered) {
        _speechSamples = 0;
        return;
    }
    // Silence inside a segment adds to its length; it ends after enough silence in a row, since
    // each speech window resets the silence count.
    _segmentSamples += window;
    if ((_silenceSamples += window) >= _minSilenceSamples) {
        ++_segments;
        _triggered = false;
        _speechSamples = _silenceSamples = _segmentSamples = 0;
        qCDebug(lcSileroVad) << "speech segment ends";
    }
}

} // namespace exam
