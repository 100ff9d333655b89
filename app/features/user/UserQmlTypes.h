#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "features/user/UserProviders.h"
#include "features/user/data/models/UserModel.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/user/domain/UserProvider.h"

#include <QQmlEngine>

namespace exam::qml {

struct UserModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::UserModel)
    QML_VALUE_TYPE(userModel)
};

struct ProfileProviderForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ProfileProvider)
    QML_NAMED_ELEMENT(ProfileProvider)
    QML_UNCREATABLE("Reached through ProfileWatch")
};

struct UserProviderForeign
{
    Q_GADGET
    QML_FOREIGN(exam::UserProvider)
    QML_NAMED_ELEMENT(UserProvider)
    QML_UNCREATABLE("Reached through UserWatch")
};

// The signed-in user's profile.
class ProfileWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::ProfileProvider *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit ProfileWatch(QObject *parent = nullptr)
        : ProviderWatch(profileProviderProvider, parent)
    {
    }
    ProfileProvider *notifier() const { return notifierAs<ProfileProvider>(); }
};

// The selected examinee, the group's users and the face embeddings.
class UserWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::UserProvider *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit UserWatch(QObject *parent = nullptr)
        : ProviderWatch(userProviderProvider, parent)
    {
    }
    UserProvider *notifier() const { return notifierAs<UserProvider>(); }
};

} // namespace exam::qml
