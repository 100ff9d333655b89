/*
 * Builds the detector factory that VoiceVadProvider calls. Each call asks the locator for the
 * model path. On the thread pool it then opens the file, creates a runtime, passes the model bytes
 * to SileroVad::create and releases the runtime handle. The detector, or the first failure,
 * reaches `done` through whenFinished, with the application object as context.
 */
#include "features/inference/vad/SileroVadLoader.h"

#include "core/threads/Background.h"
#include "features/inference/vad/SileroVad.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace exam::voice {

VoiceVadProvider::DetectorFactory sileroDetectorFactory(ModelLocator locate, RuntimeFactory createRuntime,
                                                        const VadConfig &config)
{
    // The locator and runtime factory are moved into the returned function and the config is
    // copied, so the factory can be called many times; each call locates and loads again.
    return [locate = std::move(locate), createRuntime = std::move(createRuntime),
            config](const VoiceVadProvider::DetectorDone &done) {
        using Made = std::shared_ptr<VoiceDetector>;
        locate(sileroModelName, [createRuntime, config, done](const Result<QString> &path) {
            // A locator failure goes straight to `done` from inside the locator's callback, and
            // the thread pool is never used.
            if (path.isLeft())
                return done(failure<Made>(path.left()));
            // Reading the model and building its session take tens of
            // milliseconds: the thread pool does it, the answer comes back
            // on the UI thread.
            whenFinished(QtConcurrent::run([createRuntime, config, file = path.right()]() -> Result<Made> {
                             QFile model(file);
                             if (!model.open(QIODevice::ReadOnly))
                                 return failure<Made>(u"%1: %2"_s.arg(sileroModelName, model.errorString()));
                             auto runtime = createRuntime();
                             if (runtime.isLeft())
                                 return failure<Made>(runtime.left());
                             // The whole model file is read into memory before the detector is
                             // built.
                             auto vad = SileroVad::create(*runtime.right(), model.readAll(), config);
                             // The detector's session keeps what it needs of the environment.
                             runtime.right()->release();
                             // The runtime handle is released before this check, so it is released
                             // whether or not the detector was created.
                             if (vad.isLeft())
                                 return failure<Made>(vad.left());
                             return success<Made>(vad.right());
                         }),
                         QCoreApplication::instance(),
                         [done](const QFuture<Result<Made>> &finished) { done(finished.result()); });
        });
    };
}

} // namespace exam::voice
