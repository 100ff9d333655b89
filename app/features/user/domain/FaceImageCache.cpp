/*
 * Collects the cropped face image of each template as bytes, taking a non-empty cached file as it
 * is or downloading through the storage service, one id at a time. `save` resets the shared state
 * (`_pending` ids, collected `_files` and the `_done` callback), checks the folder and starts
 * `next`. `next` takes ids from the queue until it is empty, and each asynchronous download answer
 * calls `next` again from its callback. `finish` trims the folder and then hands the collected
 * bytes to the callback once; `abort` hands over an empty list instead.
 */
#include "features/user/domain/FaceImageCache.h"

#include "features/media_manager/data/StorageApi.h"
#include "features/media_manager/domain/StorageService.h"
#include "shared/http/HttpClient.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

QString FaceImageCache::defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty result is how a platform without a documents folder shows up; `save` treats an
    // empty folder as a failure and aborts.
    return documents.isEmpty() ? QString() : documents + u"/face_images"_s;
}

QString FaceImageCache::fileName(qint64 cropImageId)
{
    // For id 42 this gives "face_crop_image_42.face", which `cleanup` later recognises by the
    // "face_crop_image_" part and the ".face" ending.
    return u"face_crop_image_%1.face"_s.arg(cropImageId);
}

FaceImageCache::FaceImageCache(StorageService *storage, QString folder, QUrl apiBaseUrl, QObject *parent)
    : QObject(parent)
    , _storage(storage)
    , _folder(std::move(folder))
    , _apiBaseUrl(std::move(apiBaseUrl))
{
}

QString FaceImageCache::downloadAddress(qint64 cropImageId) const
{
    // The address is only used in log messages; the download itself goes through the storage
    // service by id.
    return HttpClient::joinUrl(_apiBaseUrl, StorageApi::downloadFilePath(cropImageId), {}).toString();
}

void FaceImageCache::save(const QList<FaceEmbeddingModel> &templates, Done done)
{
    _done = std::move(done);
    _files.clear();
    _pending.clear();
    for (const FaceEmbeddingModel &face : templates) {
        // Templates without a crop image or without an id are skipped, so the list passed to
        // `done` can be shorter than `templates`.
        if (face.cropImage && face.cropImage->id)
            _pending.append(*face.cropImage->id);
    }
    if (_folder.isEmpty()) {
        abort(u"the documents folder is unavailable"_s);
        return;
    }
    if (!QDir().mkpath(_folder)) {
        abort(u"cannot create the folder %1"_s.arg(_folder));
        return;
    }
    // With nothing pending, `next` finishes at once: the folder is still cleaned up and `done`
    // gets an empty list.
    next();
}

void FaceImageCache::next()
{
    if (_pending.isEmpty()) {
        finish();
        return;
    }
    // Taking from the front keeps the collected bytes in template order.
    const qint64 id = _pending.takeFirst();
    const QString path = _folder + u'/' + fileName(id);
    const QFileInfo cached(path);
    // A zero-size file counts as missing, so it is downloaded again and overwritten.
    if (cached.exists() && cached.size() > 0) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            abort(u"cannot read %1: %2"_s.arg(path, file.errorString()));
            return;
        }
        _files.append(file.readAll());
        // A cached file continues the chain synchronously, so a run of cached files recurses one
        // level per file.
        next();
        return;
    }
    // Without a storage service a missing image is skipped and logged like an empty answer; only
    // cached files come back.
    if (!_storage) {
        qDebug().noquote() << u"No data received for image %1"_s.arg(id);
        next();
        return;
    }
    const QString address = downloadAddress(id);
    // If the cache is destroyed before the answer arrives, the guard makes the callback return
    // without touching members.
    QPointer<FaceImageCache> self(this);
    _storage->downloadFile(id, [this, self, id, path, address](const Result<QByteArray> &result) {
        if (!self)
            return;
        // An empty answer is no image either: nothing to compare a face with.
        if (result.isLeft() || result.right().isEmpty()) {
            qDebug().noquote() << u"No data received for image %1"_s.arg(id);
            next();
            return;
        }
        // `QSaveFile` writes to a temporary file and `commit` moves it into place, so a short
        // write or a failed commit leaves no partial file. The image is then skipped rather than
        // aborting the whole run.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(result.right()) != result.right().size() || !out.commit()) {
            qDebug().noquote() << u"Error downloading image %1: %2"_s.arg(address, out.errorString());
            next();
            return;
        }
        // The bytes collected are read back from the committed file.
        QFile written(path);
        if (!written.open(QIODevice::ReadOnly)) {
            qDebug().noquote() << u"Error downloading image %1: %2"_s.arg(address, written.errorString());
            next();
            return;
        }
        _files.append(written.readAll());
        next();
    });
}

void FaceImageCache::finish()
{
    // Cleanup runs before `done` is called, so the callback sees the trimmed folder.
    cleanup(_folder);
    qDebug().noquote() << u"Successfully saved %1 face images"_s.arg(_files.size());
    // `std::exchange` empties `_done` and `_files` before the call. A callback that calls `save`
    // again therefore starts from fresh state, and `finish` cannot deliver twice.
    if (_done)
        std::exchange(_done, {})(std::exchange(_files, {}));
}

void FaceImageCache::abort(const QString &error)
{
    qDebug().noquote() << u"Error saving face images to file: %1"_s.arg(error);
    _files.clear();
    if (_done)
        std::exchange(_done, {})({});
}

void FaceImageCache::cleanup(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        qDebug().noquote() << u"Error cleaning up old image files: no folder %1"_s.arg(folder);
        return;
    }
    // Only files with one of these endings whose path contains "face_crop_image_" are counted; any
    // other file in the folder is left alone.
    static const QStringList endings = {u".jpg"_s, u".png"_s, u".jpeg"_s, u".face"_s};
    QFileInfoList images;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = entry.filePath();
        const bool image = std::any_of(endings.begin(), endings.end(),
                                       [&](const QString &end) { return path.endsWith(end, Qt::CaseSensitive); });
        if (image && path.contains(u"face_crop_image_"_s))
            images.append(entry);
    }
    // Newest first; the stable sort keeps the listing order among files with equal times.
    std::stable_sort(images.begin(), images.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    // With `keptImages` 15 and 20 matching files, indices 15 to 19, the five oldest, are deleted.
    // The first failed delete stops the loop and leaves the rest.
    for (qsizetype i = keptImages; i < images.size(); ++i) {
        if (!QFile::remove(images[i].filePath())) {
            qDebug().noquote() << u"Error cleaning up old image files: cannot delete %1"_s.arg(images[i].filePath());
            return;
        }
        qDebug().noquote() << u"Deleted old face image file: %1"_s.arg(images[i].filePath());
    }
}

} // namespace exam
