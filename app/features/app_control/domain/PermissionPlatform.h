#pragma once

#include "core/either/Either.h"
#include "features/app_control/domain/StepPermission.h"
#include "features/camera/domain/PermissionStatus.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace exam {

// The platform services behind the permission step: runtime permissions
// with the application's settings page, the app usage statistics and the
// do-not-disturb control. Each answer may come later, on the UI event loop.
// A platform without one of them answers that call with a failure.
class PermissionPlatform : public QObject
{
    Q_OBJECT
public:
    using StatusAnswer = std::function<void(PermissionStatus)>;
    template<typename T>
    using Answer = std::function<void(const Result<T> &)>;

    using QObject::QObject;

    virtual void status(StepPermission permission, StatusAnswer done) = 0;
    virtual void request(StepPermission permission, StatusAnswer done) = 0;
    virtual void openAppSettings() = 0;

    // How many apps were used between the two times.
    virtual void queryUsage(const QDateTime &from, const QDateTime &to, Answer<int> done) = 0;

    // Whether the application may change the do-not-disturb mode.
    virtual void dndAccess(Answer<bool> done) = 0;
    virtual void dndEnabled(Answer<bool> done) = 0;
    // Lets nothing through.
    virtual void setDndTotalSilence(Answer<Unit> done) = 0;
    virtual void openDndSettings(Answer<Unit> done) = 0;
};

} // namespace exam
