#pragma once

#include "core/providers/Acquire.h"
#include "core/providers/ProviderContainer.h"
#include "features/exam/domain/ExamUserSource.h"

namespace exam {

class UserProvider;

// The exam screens' view of the signed-in user, taken from the profile
// notifier (followed for the run, across rebuilds) and, for the face
// templates, from the user notifier (held while they load).
class ProfileExamUserSource : public ExamUserSource
{
    Q_OBJECT
public:
    ProfileExamUserSource(const Listen &listenToProfile, Acquire<UserProvider> users, QObject *parent = nullptr);

    void getMyFaceEmbeddings() override;

private:
    void mirrorProfile();

    Acquire<UserProvider> _users;
    ProviderSubscription _profile;
};

} // namespace exam
