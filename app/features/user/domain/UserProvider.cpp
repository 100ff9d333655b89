/*
 * Keeps a `UserState` and replaces it through `setState` after each repository answer. These
 * answers are a selected user's templates, the signed-in user's templates with their face images,
 * and the selected group's users. Each handler copies the current state, edits the copy and
 * publishes it, then passes the raw result to the optional `done`. `getMyFaceEmbeddings` chains a
 * `FaceImageCache`, so its `done` runs only after the images are gathered.
 */
#include "features/user/domain/UserProvider.h"

#include "shared/http/HttpClient.h"

#include <QDebug>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

using Embeddings = Result<QList<FaceEmbeddingModel>>;
using Users = Result<QList<UserModel>>;

} // namespace

UserProvider::UserProvider(UserRepository *repository, Acquire<StorageService> storage,
                           Acquire<SelectedExamGroup> selectedGroup, HttpClient *http, QObject *parent)
    : Notifier(parent)
    , _repository(repository)
    , _storage(std::move(storage))
    , _selectedGroup(std::move(selectedGroup))
    , _http(http)
    , _faceImagesFolder(FaceImageCache::defaultFolder())
{
}

UserProvider::~UserProvider()
{
    qDebug().noquote() << "user Dispose";
}

void UserProvider::selectUser(const UserModel &user)
{
    UserState next = _state;
    next.user = user;
    setState(std::move(next));
    // A user without an id is still selected, but no fetch runs and `userFaceEmbedding` keeps its
    // earlier value.
    if (user.id)
        getFaceEmbedding(*user.id);
}

void UserProvider::getFaceEmbedding(qint64 userId, Done<QList<FaceEmbeddingModel>> done)
{
    // Without a repository the method returns without ever calling `done`.
    if (!_repository)
        return;
    _repository->getUserFaceEmbeddings(userId, this, [this, done = std::move(done)](const Embeddings &result) {
        UserState next = _state;
        // A failure sets `message` and clears the templates. An empty list also clears them but
        // leaves `message` as it was.
        if (result.isLeft()) {
            next.message = result.left();
            next.userFaceEmbedding.reset();
        } else if (result.right().isEmpty()) {
            next.userFaceEmbedding.reset();
        } else {
            next.userFaceEmbedding = result.right();
        }
        setState(std::move(next));
        if (done)
            done(result);
    });
}

void UserProvider::getMyFaceEmbeddings(Done<QList<FaceEmbeddingModel>> done)
{
    if (!_repository)
        return;
    _repository->getMyFaceEmbeddings(this, [this, done = std::move(done)](const Embeddings &result) {
        // A failure or an empty list publishes no templates and starts no image download.
        if (result.isLeft() || result.right().isEmpty()) {
            UserState next = _state;
            if (result.isLeft())
                next.message = result.left();
            next.faceEmbedding.reset();
            setState(std::move(next));
            if (done)
                done(result);
            return;
        }
        // The downloads hold the storage service, and with it their transfer
        // table, while they run.
        std::shared_ptr<StorageService> storage = _storage ? _storage() : nullptr;
        // Parenting the cache to this provider deletes it along with the provider; its own guard
        // then drops any pending download answer.
        auto *cache = new FaceImageCache(storage.get(), _faceImagesFolder, _http ? _http->options().baseUrl : QUrl(),
                                         this);
        const QList<FaceEmbeddingModel> &templates = result.right();
        // The lambda's copy of `storage` keeps the service alive until the images are in.
        cache->save(templates, [this, cache, storage, templates, done, result](QList<QByteArray> files) mutable {
            UserState next = _state;
            next.faceEmbedding = templates;
            next.faceImageFiles = std::move(files);
            setState(std::move(next));
            // `deleteLater` is needed because this code runs inside the cache's own call.
            cache->deleteLater();
            storage.reset();
            if (done)
                done(result);
        });
    });
}

void UserProvider::getUsersGroup(const QString &selectId, Done<QList<UserModel>> done)
{
    const std::shared_ptr<SelectedExamGroup> selected = _selectedGroup ? _selectedGroup() : nullptr;
    const std::optional<qint64> groupId = selected ? selected->groupId() : std::nullopt;
    // Without a group or a repository, `done` gets an empty success, no request runs and the state
    // is unchanged.
    if (!groupId || !_repository) {
        if (done)
            done(success(QList<UserModel>()));
        return;
    }
    _repository->getGroupUsers(
        *groupId, u"exam"_s, selectId, this, [this, done = std::move(done)](const Users &result) {
            // A failure leaves the state untouched; `done` still receives the error.
            if (result.isRight()) {
                UserState next = _state;
                next.groupUsers = result.right();
                // The selected examinee is one of the
                // group's: one the new list no longer
                // holds is selected no more.
                const std::optional<qint64> selected = next.user ? next.user->id : std::nullopt;
                // Example: with the selected user's id 7 and a new list holding ids 3 and 5, the
                // selection and its templates are cleared.
                const bool listed = std::any_of(next.groupUsers.cbegin(), next.groupUsers.cend(),
                                                [&selected](const UserModel &user) { return user.id == selected; });
                if (next.user && !listed) {
                    next.user.reset();
                    next.userFaceEmbedding.reset();
                }
                setState(std::move(next));
            }
            if (done)
                done(result);
        });
}

} // namespace exam
