#pragma once

#include "core/providers/Notifier.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace exam {

// The room scanner as the proctoring session uses it: the recorded room
// video (and the checkpoints' images, none so far) for the room upload, and
// the release on the safe exit. The room-scan feature implements it.
class SessionRoomScanner : public exam::Notifier
{
    Q_OBJECT
public:
    using Notifier::Notifier;

    // The recorded room video; empty before a recording has stopped.
    virtual QString videoPath() const { return {}; }
    // One entry per room checkpoint, in checkpoint order: the image file's
    // bytes where the checkpoint holds one.
    virtual QList<std::optional<QByteArray>> checkpointImages() const { return {}; }
    // Starts stopping the recording and releasing the camera; returns at once.
    virtual void releaseScanner() {}
};

} // namespace exam
