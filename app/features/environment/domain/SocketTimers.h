#pragma once

#include "socketio/QtTimerFactory.h"

#include <QObject>

#include <memory>

namespace exam {

// The timers of the environment socket (its own retry, the status poll and
// the socket client's), held in a provider so that tests run them in virtual
// time.
class SocketTimers : public QObject
{
    Q_OBJECT
public:
    explicit SocketTimers(std::shared_ptr<socketio::TimerFactory> factory = std::make_shared<socketio::QtTimerFactory>(),
                          QObject *parent = nullptr)
        : QObject(parent)
        , factory(std::move(factory))
    {
    }

    std::shared_ptr<socketio::TimerFactory> factory;
};

} // namespace exam
