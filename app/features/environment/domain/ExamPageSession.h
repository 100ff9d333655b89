#pragma once

#include "core/providers/ProviderContainer.h"

#include <QObject>

#include <memory>

namespace exam {

class EnvironmentService;

// What the proctoring session does while a question page is shown: keeps the
// environment service and the private live room alive, switches the room's
// camera on when the room turns connected (and at once when it already is,
// or a proctor would never see an examinee whose room joined before the page
// showed), and ends the session when a proctor expels the examinee.
class ExamPageSession : public QObject
{
    Q_OBJECT
public:
    ExamPageSession(std::shared_ptr<EnvironmentService> service, const Listen &liveRoom, QObject *page);

private:
    void onRoomChanged();

    std::shared_ptr<EnvironmentService> _service;
    ProviderSubscription _room;
    bool _wasConnected = false;
    bool _leaving = false;
};

} // namespace exam
