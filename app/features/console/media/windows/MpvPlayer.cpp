// The Windows build of the evidence player: libmpv has no Windows build
// here, so opening a video fails, saying so, and nothing plays.
#include "features/console/media/MpvPlayer.h"

using namespace Qt::StringLiterals;

namespace exam {

void MpvPlayer::initialiseBackend() {}

MpvPlayer::Output MpvPlayer::outputForScreen()
{
    return Output::Null;
}

MpvPlayer::~MpvPlayer() = default;

void MpvPlayer::open(const QString &, Opened opened)
{
    _opened = std::move(opened);
    QMetaObject::invokeMethod(
        this, [this] { finishOpening(u"evidence videos cannot be played on this build"_s); }, Qt::QueuedConnection);
}

void MpvPlayer::play() {}

void MpvPlayer::pause() {}

void MpvPlayer::togglePlayback() {}

void MpvPlayer::dispose()
{
    _opened = nullptr;
}

void MpvPlayer::drainEvents() {}

void MpvPlayer::loadPendingFile() {}

void MpvPlayer::failRendering() {}

} // namespace exam
