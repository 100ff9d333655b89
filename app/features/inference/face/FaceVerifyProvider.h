#pragma once

#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/inference/ModelLocator.h"
#include "features/inference/engine/InferenceRuntime.h"
#include "features/inference/face/FaceVerifyState.h"

#include <functional>

namespace exam {

// Loads the face detection and recognition models into inference sessions
// and holds them for the exam session; nothing here runs them. The model
// files are the verified ones in the models folder.
class FaceVerifyProvider : public SessionFaceModels
{
    Q_OBJECT
    Q_PROPERTY(exam::FaceVerifyState state READ state NOTIFY stateChanged)
public:
    static inline const QString detectionModel = QStringLiteral("yolov8n-face-320-fp16.onnx");
    static inline const QString recognitionModel = QStringLiteral("recognition-fp16.onnx");

    using Done = std::function<void(const Result<Unit> &)>;
    using SessionDoneFn = std::function<void(const Result<FaceVerifyState::Session> &)>;

    FaceVerifyProvider(RuntimeFactory createRuntime, ModelLocator locate, QObject *parent = nullptr);
    ~FaceVerifyProvider() override;

    const FaceVerifyState &state() const { return _state; }
    // Whether the runtime environment exists.
    bool hasRuntime() const { return _runtime != nullptr; }

    // Releases what is held, creates the runtime environment and loads the
    // detection, then the recognition model. The first failure ends it; a
    // release while it loads ends it with nothing loaded.
    void init(Done done = {});
    void loadYoloFace(const SessionDoneFn &done);
    void loadModel(const SessionDoneFn &done);

    // The sessions in slot order, then the environment.
    void release();
    void releaseYoloFace();
    void releaseFaceRecognition();
    void releaseClipS0();
    void prepareModels(const SessionDone &done) override { init(done); }
    void releaseModels() override { release(); }
    void onDispose() override { release(); }

    // Every session runs on the CPU with all graph optimisations and as many
    // threads as the machine has processors.
    static SessionSettings sessionSettings();

private:
    void load(const QString &name, FaceVerifyState::Session FaceVerifyState::*slot, const SessionDoneFn &done);
    void releaseSlot(FaceVerifyState::Session FaceVerifyState::*slot);

    RuntimeFactory _createRuntime;
    ModelLocator _locate;
    std::shared_ptr<InferenceRuntime> _runtime;
    // Moves on with every release: loads begun before it drop their session.
    quint64 _generation = 0;
    FaceVerifyState _state;
};

} // namespace exam
