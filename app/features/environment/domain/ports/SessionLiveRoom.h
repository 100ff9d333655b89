#pragma once

#include "core/providers/Notifier.h"
#include "features/environment/data/RequestMediaModel.h"
#include "features/environment/domain/ports/SessionRelease.h"

#include <QString>

#include <optional>

namespace exam {

// The exam's private live room as the session drives it: joined with the
// credentials the service hands out, left on the safe exit, obeying the
// proctor's media requests. The live-room provider implements it; this base
// stands for a session without a live room (every join fails, every leave
// has nothing to do).
class SessionLiveRoom : public exam::Notifier
{
    Q_OBJECT
public:
    using Notifier::Notifier;

    virtual bool isConnected() const { return false; }
    // Implementations keep the callback for later, hence taken by value.
    // NOLINTBEGIN(performance-unnecessary-value-param)
    // Joins the room; a join with the credentials already in use does nothing.
    virtual void connectRoom(const std::optional<QString> &token, const std::optional<QString> &url, SessionDone done)
    {
        Q_UNUSED(token)
        Q_UNUSED(url)
        done(failure<Unit>(QStringLiteral("no live room")));
    }
    virtual void disconnectRoom(SessionDone done) { done(success(Unit{})); }
    // Publishes the camera (taking the device from the camera holder first).
    virtual void enableCamera(SessionDone done) { done(failure<Unit>(QStringLiteral("no live room"))); }
    // NOLINTEND(performance-unnecessary-value-param)
    // Runs on without being awaited; failures are handled inside.
    virtual void handleMediaRequest(const RequestMediaModel &request) { Q_UNUSED(request) }
};

} // namespace exam
