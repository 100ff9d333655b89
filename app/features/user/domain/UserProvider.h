#pragma once

#include "core/providers/Acquire.h"
#include "core/providers/Notifier.h"
#include "features/media_manager/domain/StorageService.h"
#include "features/user/domain/FaceImageCache.h"
#include "features/user/domain/SelectedExamGroup.h"
#include "features/user/domain/UserRepository.h"
#include "features/user/domain/UserState.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace exam {

class HttpClient;

// The examinee a proctor selected with their templates, the users of the
// selected exam's group and the signed-in user's own templates with their
// cached face crops.
class UserProvider : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(int groupUserCount READ groupUserCount NOTIFY stateChanged)
public:
    template<typename T>
    using Done = std::function<void(Result<T>)>;
    // The storage service is held while the face pictures of a template list
    // download; `selectedGroup` is read when the group's users are asked for;
    // `http` gives the base URL the pictures download from, for the log.
    UserProvider(UserRepository *repository, Acquire<StorageService> storage, Acquire<SelectedExamGroup> selectedGroup,
                 HttpClient *http, QObject *parent = nullptr);
    ~UserProvider() override;

    const UserState &state() const { return _state; }
    int groupUserCount() const { return int(_state.groupUsers.size()); }

    void setFaceImagesFolder(QString folder) { _faceImagesFolder = std::move(folder); }

    // Sets the selected user and, when it has an id, fetches its templates
    // without waiting.
    void selectUser(const UserModel &user);
    void getFaceEmbedding(qint64 userId, Done<QList<FaceEmbeddingModel>> done = {});
    void getMyFaceEmbeddings(Done<QList<FaceEmbeddingModel>> done = {});
    // The users of the selected exam's first group; `selectId` is the exam's
    // id. Without such a group: an empty success, and no request. A selected
    // examinee whom the new list does not hold is selected no more.
    void getUsersGroup(const QString &selectId, Done<QList<UserModel>> done = {});

private:
    // Publishes when any field changed, a group user's report count included.
    void setState(UserState next) { replaceState(_state, std::move(next), &UserState::hasSameFields); }

    QPointer<UserRepository> _repository;
    Acquire<StorageService> _storage;
    Acquire<SelectedExamGroup> _selectedGroup;
    QPointer<HttpClient> _http;
    QString _faceImagesFolder;
    UserState _state;
};

} // namespace exam
