/*
 * Registers every feature of the client once per process, in a fixed order, through a
 * function-local static whose initialiser does all the work.
 */
#include "Features.h"

#include "features/app_control/AppControlFeature.h"
#include "features/assistant/AssistantFeature.h"
#include "features/auth/AuthFeature.h"
#include "features/camera/CameraFeature.h"
#include "features/console/ConsoleFeature.h"
#include "features/environment/EnvironmentFeature.h"
#include "features/exam/ExamFeature.h"
#include "features/home/HomeFeature.h"
#include "features/inference/InferenceFeature.h"
#include "features/launcher/LauncherFeature.h"
#include "features/media_manager/MediaManagerFeature.h"
#include "features/roomscan/RoomscanFeature.h"
#include "features/ticket/TicketFeature.h"
#include "features/verify/VerifyFeature.h"
#include "features/windows_manager/WindowsManagerFeature.h"

#include <QtGlobal>

namespace exam {

void registerFeatures()
{
    // C++ runs a static local's initialiser only once, even with concurrent callers, so later
    // calls return at once. If a register call throws, initialisation is not complete, and the
    // next call starts again from the launcher.
    static const bool registered = [] {
        registerLauncherFeature();
        registerAuthFeature();
        registerHomeFeature();
        registerExamFeature();
        registerEnvironmentFeature();
        registerCameraFeature();
        registerRoomscanFeature();
        registerVerifyFeature();
        registerAppControlFeature();
        registerMediaManagerFeature();
        registerWindowsManagerFeature();
        registerAssistantFeature();
        registerTicketFeature();
        registerInferenceFeature();
        registerConsoleFeature();
        return true;
    }();
    // The flag exists only to carry the initialiser; Q_UNUSED quiets the unused-variable warning.
    Q_UNUSED(registered)
}

} // namespace exam
