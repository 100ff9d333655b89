#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/exam/domain/ExamUserSource.h"

namespace exam {

// The exam screens' view of the signed-in user, taken from the profile
// notifier (kept alive for the run) and, for the face templates, from the
// user notifier.
class ProfileExamUserSource : public ExamUserSource
{
    Q_OBJECT
public:
    explicit ProfileExamUserSource(ProviderContainer &container, QObject *parent = nullptr);

    void getMyFaceEmbeddings() override;

private:
    void mirrorProfile();

    ProviderContainer &_container;
    ProviderSubscription _profile;
};

} // namespace exam
