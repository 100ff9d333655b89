// What every build of the evidence player shares, whether or not it has
// libmpv to play with.
#include "features/console/media/MpvPlayer.h"

namespace exam {

MpvPlayer::MpvPlayer(Output output, QObject *parent)
    : QObject(parent)
    , _output(output)
    , _frames(new MpvFrameSignal, [](MpvFrameSignal *signal) { signal->deleteLater(); })
{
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

} // namespace exam
