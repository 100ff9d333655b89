/*
 * Turns a picker's answer into PickedFile records. A cancel or an empty pick becomes an empty
 * optional, and each path gets its absolute path, name and size. The existence check is posted
 * through a zero-delay timer, so its callback runs on a later event-loop turn, or never if the
 * context is destroyed first.
 */
#include "core/helpers/FileUploadHelper.h"

#include "core/helpers/FilePickerException.h"

#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

const QString exceptionPrefix = u"FilePickerException: "_s;

} // namespace

void FileUploadHelper::pickMultipleFiles(FilePicker &picker, PickDone done)
{
    using Picked = std::optional<QList<PickedFile>>;
    picker.pickImages([done = std::move(done)](Result<QStringList> result) {
        if (result.isLeft()) {
            // A picker failure is passed on as it is; any other error is wrapped.
            const QString &error = result.left();
            // Testing the prefix keeps an error that is already wrapped from being wrapped a
            // second time.
            done(failure<Picked>(error.startsWith(exceptionPrefix)
                                     ? error
                                     : FilePickerException{u"Error picking files: "_s + error}.toString()));
            return;
        }
        if (result.right().isEmpty()) {
            done(success(Picked()));
            return;
        }
        QList<PickedFile> files;
        for (const QString &path : result.right()) {
            const QFileInfo info(path);
            // A path that no longer exists is still listed, with size 0.
            files.append(PickedFile{info.absoluteFilePath(), info.fileName(), info.exists() ? info.size() : 0});
        }
        done(success(Picked(files)));
    });
}

void FileUploadHelper::fileExists(const QString &path, QObject *context, std::function<void(bool)> done)
{
    QTimer::singleShot(0, context,
                       [path, done = std::move(done)] { done(!path.isEmpty() && QFileInfo(path).isFile()); });
}

} // namespace exam
