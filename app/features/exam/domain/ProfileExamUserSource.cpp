/*
 * Mirrors the profile notifier into the exam user state. Mirroring happens on construction and on
 * every profile change. Face templates are fetched on request from the user provider and written
 * into the same state without touching the other fields.
 */
#include "features/exam/domain/ProfileExamUserSource.h"

#include "features/user/domain/ProfileProvider.h"
#include "features/user/domain/UserProvider.h"

#include <QPointer>

namespace exam {

ProfileExamUserSource::ProfileExamUserSource(const Listen &listenToProfile, Acquire<UserProvider> users,
                                             QObject *parent)
    : ExamUserSource(parent)
    , _users(std::move(users))
    , _profile(listenToProfile ? listenToProfile([this] { mirrorProfile(); }) : ProviderSubscription())
{
    // Without a listen function there is no subscription, and the state stays unloaded.
    mirrorProfile();
}

void ProfileExamUserSource::mirrorProfile()
{
    auto *profile = _profile.get<ProfileProvider>();
    State next = state();
    // With no profile provider or no profile value, loaded is false and every field is cleared.
    const std::optional<UserModel> user = profile ? profile->value() : std::nullopt;
    next.loaded = user.has_value();
    next.failed = false; // the profile retries until it loads
    next.id = user && user->id ? QVariant(*user->id) : QVariant();
    next.role = user && user->role ? enumWire(*user->role) : QString();
    // For example, a first name "Ann" with no last name gives "Ann " and then "Ann". Both names
    // missing give an empty string.
    next.fullName = user ? (user->firstName.value_or(QString()) + u' ' + user->lastName.value_or(QString())).trimmed()
                         : QString();
    next.identifier = user ? user->identifier.value_or(QString()) : QString();
    setState(std::move(next));
}

void ProfileExamUserSource::getMyFaceEmbeddings()
{
    std::shared_ptr<UserProvider> users = _users ? _users() : nullptr;
    if (!users)
        return;
    QPointer<ProfileExamUserSource> self(this);
    // Capturing users keeps the provider alive until it answers. The self guard drops the answer
    // if the source has gone.
    users->getMyFaceEmbeddings([self, users](Result<QList<FaceEmbeddingModel>> result) {
        if (!self)
            return;
        // A failure shows as no templates: the screens then warn instead of waiting.
        QVariantList templates;
        if (result.isRight()) {
            for (const FaceEmbeddingModel &face : result.right()) {
                templates.append(QVariantMap{
                    {QStringLiteral("imageId"), face.image && face.image->id ? QVariant(*face.image->id) : QVariant()},
                    {QStringLiteral("cropImageId"),
                     face.cropImage && face.cropImage->id ? QVariant(*face.cropImage->id) : QVariant()},
                });
            }
        }
        // The state is reread at answer time, so profile changes made meanwhile are kept. A
        // failure gives an empty list, which is distinct from the undefined value shown before
        // loading.
        State next = self->state();
        next.faceTemplates = templates;
        self->setState(std::move(next));
    });
}

} // namespace exam
