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

MpvPlayer::MpvPlayer(Output output, QObject *parent)
    : QObject(parent)
    , _output(output)
    , _frames(new MpvFrameSignal, [](MpvFrameSignal *signal) { signal->deleteLater(); })
{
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

void MpvPlayer::setFlag(bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    emit stateChanged();
}

void MpvPlayer::finishOpening(const std::optional<QString> &error)
{
    if (!_opened)
        return;
    Opened opened = std::move(_opened);
    _opened = nullptr;
    opened(error);
}

void MpvPlayer::drainEvents() {}

} // namespace exam
