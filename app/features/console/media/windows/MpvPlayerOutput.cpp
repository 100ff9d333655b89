// How the evidence player shows its frames on Windows: Qt Quick draws with
// Direct3D 11 there (and with its software back end under Wine), which mpv's
// OpenGL render API cannot draw into, so mpv draws images in software and
// the scene uploads them.
#include "features/console/media/MpvPlayer.h"

namespace exam {

MpvPlayer::Output MpvPlayer::outputForScreen()
{
    return Output::Image;
}

} // namespace exam
