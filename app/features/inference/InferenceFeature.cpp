#include "features/inference/InferenceFeature.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/inference/engine/OnnxRuntimeEngine.h"
#include "features/inference/engine/OnnxRuntimeLibrary.h"
#include "features/inference/face/FaceVerifyProvider.h"
#include "features/inference/vad/QtMicrophoneRecorder.h"
#include "features/inference/vad/SileroVadLoader.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/StorageService.h"
#include "shared/inference/InferenceRuntimeCheck.h"

#ifdef EXAM_DEMO_STANDINS
#include "features/inference/vad/demo/TestToneMicrophoneRecorder.h"
#include "shared/devices/demo/DeviceStandIn.h"
#endif

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Model files through the storage service, held only while it looks.
ModelLocator storageModelLocator(ProviderRef &ref)
{
    return [storage = ref.acquire(storageServiceProvider)](const QString &name,
                                                           std::function<void(const Result<QString> &)> done) {
        std::shared_ptr<StorageService> held = storage();
        held->getModelFromFileIfExists(name,
                                       [held, done = std::move(done)](const Result<QString> &path) { done(path); });
    };
}

// Reports go through the session's environment service, which puts in the
// selected exam's id and keeps the report with the session's others.
VoiceVadProvider::ReportSender sessionReportSender(ProviderRef &ref)
{
    return [service = ref.acquire(environmentServiceProvider)](const CreateDeviceReportDto &report,
                                                               std::function<void(const Result<ReportModel> &)> done) {
        std::shared_ptr<EnvironmentService> held = service();
        held->createUserReport(report,
                               [held, done = std::move(done)](const Result<ReportModel> &answer) { done(answer); });
    };
}

// The launcher's early check: whether ONNX Runtime's library, and on Windows
// the Visual C++ runtime it needs, can be found beside the program, without
// loading it.
class OnnxRuntimeCheck : public InferenceRuntimeCheck
{
public:
    Probe probe() const override
    {
        return [] { return OnnxRuntimeLibrary::check(OnnxRuntimeLibrary::defaultPath()); };
    }
};

MicrophoneRecorder *microphone(Clock *clock)
{
#ifdef EXAM_DEMO_STANDINS
    if (DeviceStandIn::enabled())
        return new TestToneMicrophoneRecorder(clock);
#endif
    return new QtMicrophoneRecorder(clock);
}

} // namespace

void registerInferenceFeature()
{
    inferenceRuntimeCheckProvider.bind([](ProviderRef &) -> InferenceRuntimeCheck * { return new OnnxRuntimeCheck; });
    voiceVadProviderProvider.bind([](ProviderRef &ref) -> SessionVoiceDetector * {
        Clock *clock = ref.read(clockProvider);
        return new VoiceVadProvider(
            microphone(clock), voice::sileroDetectorFactory(storageModelLocator(ref), OnnxRuntimeEngine::factory()),
            sessionReportSender(ref), clock);
    });
    faceVerifyProviderProvider.bind([](ProviderRef &ref) -> SessionFaceModels * {
        return new FaceVerifyProvider(OnnxRuntimeEngine::factory(), storageModelLocator(ref));
    });
}

} // namespace exam
