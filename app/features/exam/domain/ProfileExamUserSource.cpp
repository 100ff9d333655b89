#include "features/exam/domain/ProfileExamUserSource.h"

#include "features/user/domain/ProfileProvider.h"
#include "features/user/domain/UserProvider.h"

#include <QPointer>

namespace exam {

ProfileExamUserSource::ProfileExamUserSource(ProviderContainer &container, QObject *parent)
    : ExamUserSource(parent)
    , _container(container)
    , _profile(container.listen(profileProviderProvider, [this] { mirrorProfile(); }))
{
    mirrorProfile();
}

void ProfileExamUserSource::mirrorProfile()
{
    auto *profile = _profile.get<ProfileProvider>();
    State next = state();
    const std::optional<UserModel> user = profile ? profile->value() : std::nullopt;
    next.loaded = user.has_value();
    next.failed = false; // the profile retries until it loads
    next.id = user && user->id ? QVariant(*user->id) : QVariant();
    next.role = user && user->role ? enumWire(*user->role) : QString();
    next.fullName = user ? (user->firstName.value_or(QString()) + u' ' + user->lastName.value_or(QString())).trimmed()
                         : QString();
    next.identifier = user ? user->identifier.value_or(QString()) : QString();
    setState(std::move(next));
}

void ProfileExamUserSource::getMyFaceEmbeddings()
{
    auto users = std::make_shared<ProviderSubscription>(_container.watch(userProviderProvider));
    QPointer<ProfileExamUserSource> self(this);
    users->get<UserProvider>()->getMyFaceEmbeddings([self, users](Result<QList<FaceEmbeddingModel>> result) {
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
        State next = self->state();
        next.faceTemplates = templates;
        self->setState(std::move(next));
    });
}

} // namespace exam
