#pragma once

#include "features/environment/data/RequestMediaModel.h"

#include <QObject>

namespace exam {

// Carries out a proctor's media request in the examinee's private live room.
class MediaRequestTarget : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Runs on without being awaited; failures are handled inside.
    virtual void handleMediaRequest(const RequestMediaModel &request) = 0;
};

// Until a live room exists, requests are only logged.
class UnavailableMediaRequestTarget : public MediaRequestTarget
{
    Q_OBJECT
public:
    using MediaRequestTarget::MediaRequestTarget;
    void handleMediaRequest(const RequestMediaModel &request) override;
};

} // namespace exam
