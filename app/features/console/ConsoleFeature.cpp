/*
 * Readies the video player's back end during feature registration.
 */
#include "features/console/ConsoleFeature.h"

#include "features/console/media/MpvPlayer.h"

namespace exam {

void registerConsoleFeature()
{
    MpvPlayer::initialiseBackend();
}

} // namespace exam
