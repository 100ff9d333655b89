/*
 * Loads the face detection and recognition models into inference sessions kept in a
 * FaceVerifyState. init creates the runtime, then loads detection and, only once that succeeds,
 * recognition. Each load asks the locator for the file, then reads it and builds its session on
 * the thread pool, and finally hands a changed copy of the state to replaceState. A generation
 * counter, advanced by every release, lets callbacks from an earlier load see that a release came
 * in between and drop their result. release frees the sessions first and the runtime last.
 */
#include "features/inference/face/FaceVerifyProvider.h"

#include "core/threads/Background.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

Q_LOGGING_CATEGORY(lcFaceVerify, "exam.inference.face")

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Reported to a load's callback when a release came between the start of the load and its result.
const QString releasedText = u"The face models were released while loading"_s;

} // namespace

FaceVerifyProvider::FaceVerifyProvider(RuntimeFactory createRuntime, ModelLocator locate, QObject *parent)
    : SessionFaceModels(parent)
    , _createRuntime(std::move(createRuntime))
    , _locate(std::move(locate))
{
}

FaceVerifyProvider::~FaceVerifyProvider()
{
    // Every held session and the runtime are released before the object goes.
    release();
}

SessionSettings FaceVerifyProvider::sessionSettings()
{
    SessionSettings settings;
    // Every operator may use all logical processors, e.g. 8 threads on a machine with 8 of them.
    settings.intraOpThreads = QThread::idealThreadCount();
    settings.allOptimisations = true;
    return settings;
}

void FaceVerifyProvider::init(Done done)
{
    // An empty callback becomes a no-op, so every later step can call done without checking it.
    if (!done)
        done = [](const Result<Unit> &) {};
    // Sessions from an earlier init would otherwise be dropped unreleased.
    release();
    // A factory failure is reported as it is, and no model load is started.
    auto runtime = _createRuntime();
    if (runtime.isLeft()) {
        qCWarning(lcFaceVerify) << "The inference runtime could not be created:" << runtime.left();
        return done(failure<Unit>(runtime.left()));
    }
    _runtime = runtime.right();
    // Captured so that a release during the detection load stops init before it moves on to
    // recognition.
    const quint64 generation = _generation;
    loadYoloFace([self = QPointer(this), generation, done](const Result<FaceVerifyState::Session> &detection) {
        if (detection.isLeft())
            return done(failure<Unit>(detection.left()));
        // A detection failure is reported ahead of the generation check, so a locate or build
        // error is never hidden by releasedText.
        if (!self || self->_generation != generation)
            return done(failure<Unit>(releasedText));
        // The recognition result ends init; its session is already in the state, so only success
        // or failure is passed on.
        self->loadModel([done](const Result<FaceVerifyState::Session> &recognition) {
            done(recognition.isLeft() ? failure<Unit>(recognition.left()) : success(Unit{}));
        });
    });
}

void FaceVerifyProvider::loadYoloFace(const SessionDoneFn &done)
{
    // Both loaders share load() and differ only in the model file and the state slot they fill.
    load(detectionModel, &FaceVerifyState::faceDetectionSession, done);
}

void FaceVerifyProvider::loadModel(const SessionDoneFn &done)
{
    load(recognitionModel, &FaceVerifyState::faceRecognitionSession, done);
}

void FaceVerifyProvider::load(const QString &name, FaceVerifyState::Session FaceVerifyState::*slot,
                              const SessionDoneFn &done)
{
    using Made = FaceVerifyState::Session;
    // Compared once when the locator answers and again once the session is built, because a
    // release can come at either point.
    const quint64 generation = _generation;
    _locate(name, [self = QPointer(this), name, slot, generation, done](const Result<QString> &path) {
        if (path.isLeft()) {
            qCWarning(lcFaceVerify) << "No face model" << name << ":" << path.left();
            return done(failure<Made>(path.left()));
        }
        // A runtime released in the meantime also ends the load before any file is read.
        if (!self || self->_generation != generation || !self->_runtime)
            return done(failure<Made>(releasedText));
        // Reading a model and building its session take long enough to be
        // felt on a real model, so both run on the thread pool.
        runInBackground(
            self.data(),
            [runtime = self->_runtime, file = path.right(), name]() -> Result<Made> {
                QFile model(file);
                if (!model.open(QIODevice::ReadOnly))
                    return failure<Made>(u"%1: %2"_s.arg(name, model.errorString()));
                // The background job uses its own copy of the runtime pointer, not self, so it
                // never reads the provider from the pool thread.
                return runtime->createSession(model.readAll(), sessionSettings());
            },
            [self, name, slot, generation, done](const Result<Made> &session) {
                if (session.isLeft()) {
                    qCWarning(lcFaceVerify) << "The face model" << name << "could not be loaded:" << session.left();
                    return done(failure<Made>(session.left()));
                }
                // A session built for an older generation is released at once instead of being
                // stored.
                if (self->_generation != generation) {
                    session.right()->release();
                    return done(failure<Made>(releasedText));
                }
                // The state is changed on a copy and handed to replaceState whole, together with
                // the current value.
                FaceVerifyState next = self->_state;
                // A session already in the slot (loadYoloFace called on its
                // own) is released rather than dropped.
                if (const Made &earlier = next.*slot)
                    earlier->release();
                next.*slot = session.right();
                self->replaceState(self->_state, std::move(next));
                done(success(session.right()));
            });
    });
}

void FaceVerifyProvider::releaseSlot(FaceVerifyState::Session FaceVerifyState::*slot)
{
    // An empty slot needs no release and leaves the state unchanged.
    if (!(_state.*slot))
        return;
    (_state.*slot)->release();
    FaceVerifyState next = _state;
    next.*slot = nullptr;
    replaceState(_state, std::move(next));
}

void FaceVerifyProvider::releaseYoloFace()
{
    releaseSlot(&FaceVerifyState::faceDetectionSession);
}

void FaceVerifyProvider::releaseFaceRecognition()
{
    releaseSlot(&FaceVerifyState::faceRecognitionSession);
}

void FaceVerifyProvider::releaseClipS0()
{
    releaseSlot(&FaceVerifyState::clipS0Session);
}

void FaceVerifyProvider::release()
{
    // Advanced first, so a load still running sees another generation and releases what it builds.
    ++_generation;
    releaseYoloFace();
    releaseFaceRecognition();
    // These slots are never filled here; releaseSlot passes over them while they are empty.
    for (auto slot : {&FaceVerifyState::gazeDetectionSession, &FaceVerifyState::faceLivenessSession,
                      &FaceVerifyState::imageNetSession, &FaceVerifyState::objectDetectionSession})
        releaseSlot(slot);
    releaseClipS0();
    // _runtime is nulled before the release, so hasRuntime turns false and a second release()
    // finds nothing to free.
    if (auto runtime = std::exchange(_runtime, nullptr))
        runtime->release();
}

} // namespace exam
