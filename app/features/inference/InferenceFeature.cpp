#include "features/inference/InferenceFeature.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentRepository.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/inference/engine/OnnxRuntimeEngine.h"
#include "features/inference/face/FaceVerifyProvider.h"
#include "features/inference/vad/QtMicrophoneRecorder.h"
#include "features/inference/vad/SileroVadLoader.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/StorageService.h"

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

// Where the voice report leaves the device. It goes to the environment
// repository with the selected exam's id, as the session's own report
// sending does; only this function needs to change to route it through the
// session instead.
VoiceVadProvider::ReportSender sessionReportSender(ProviderRef &ref)
{
    QPointer<ExamProvider> exams = ref.read(examProviderProvider);
    return [exams, repository = ref.acquire(environmentRepositoryProvider)](
               const CreateDeviceReportDto &report, std::function<void(const Result<ReportModel> &)> done) {
        const std::optional<ExamModel> exam = exams ? exams->state().selectedExam : std::nullopt;
        if (!exam || !exam->id)
            return done(failure<ReportModel>(u"Current exam is not set."_s));
        CreateDeviceReportDto sent = report;
        sent.examId = *exam->id;
        std::shared_ptr<EnvironmentRepository> held = repository();
        held->createUserReport(sent,
                               [held, done = std::move(done)](const Result<ReportModel> &answer) { done(answer); });
    };
}

} // namespace

void registerInferenceFeature()
{
    voiceVadProviderProvider.bind([](ProviderRef &ref) -> SessionVoiceDetector * {
        Clock *clock = ref.read(clockProvider);
        return new VoiceVadProvider(
            new QtMicrophoneRecorder(clock),
            voice::sileroDetectorFactory(storageModelLocator(ref), OnnxRuntimeEngine::factory()),
            sessionReportSender(ref), clock);
    });
    faceVerifyProviderProvider.bind([](ProviderRef &ref) -> SessionFaceModels * {
        return new FaceVerifyProvider(OnnxRuntimeEngine::factory(), storageModelLocator(ref));
    });
}

} // namespace exam
