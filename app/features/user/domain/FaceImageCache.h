#pragma once

#include "features/user/data/models/FaceEmbeddingModel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

namespace exam {

class StorageService;

// The cropped face images of the signed-in user's templates, kept as files
// "face_crop_image_<id>.face" so that face verification finds them without
// the network. A missing one downloads through the storage service, so it
// shows in the transfer table and counts toward its limit. A file is written
// under a temporary name and renamed into place, so a half-written image is
// never taken for a face reference.
class FaceImageCache : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(QList<QByteArray>)>;
    static constexpr int keptImages = 15;

    // The folder "face_images" under the documents folder; empty when the
    // platform has no documents folder.
    static QString defaultFolder();
    static QString fileName(qint64 cropImageId);

    // `apiBaseUrl` is the base the storage downloads from; the log names
    // each picture by its whole address.
    FaceImageCache(StorageService *storage, QString folder, QUrl apiBaseUrl, QObject *parent = nullptr);

    // The address the crop image `cropImageId` downloads from.
    QString downloadAddress(qint64 cropImageId) const;

    // One crop image per template that has one, in template order: a cached
    // non-empty file as it is, otherwise downloaded one at a time. Then the
    // folder is cleaned up. A failure of the folder itself gives an empty list.
    void save(const QList<FaceEmbeddingModel> &templates, Done done);

    // Keeps the 15 most recently modified cached images; never fails.
    static void cleanup(const QString &folder);

private:
    void next();
    void finish();
    void abort(const QString &error);

    QPointer<StorageService> _storage;
    QString _folder;
    QUrl _apiBaseUrl;
    QList<qint64> _pending;
    QList<QByteArray> _files;
    Done _done;
};

} // namespace exam
