#include "features/inference/vad/SileroVadLoader.h"

#include "features/inference/vad/SileroVad.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace exam::voice {

VoiceVadProvider::DetectorFactory sileroDetectorFactory(ModelLocator locate, RuntimeFactory createRuntime,
                                                        const VadConfig &config)
{
    return [locate = std::move(locate), createRuntime = std::move(createRuntime),
            config](const VoiceVadProvider::DetectorDone &done) {
        using Made = std::shared_ptr<VoiceDetector>;
        locate(sileroModelName, [createRuntime, config, done](const Result<QString> &path) {
            if (path.isLeft())
                return done(failure<Made>(path.left()));
            QFile file(path.right());
            if (!file.open(QIODevice::ReadOnly))
                return done(failure<Made>(u"%1: %2"_s.arg(sileroModelName, file.errorString())));
            auto runtime = createRuntime();
            if (runtime.isLeft())
                return done(failure<Made>(runtime.left()));
            auto vad = SileroVad::create(*runtime.right(), file.readAll(), config);
            // The detector's session keeps what it needs of the environment.
            runtime.right()->release();
            if (vad.isLeft())
                return done(failure<Made>(vad.left()));
            done(success<Made>(vad.right()));
        });
    };
}

} // namespace exam::voice
