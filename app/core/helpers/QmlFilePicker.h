#pragma once

#include "core/helpers/FilePicker.h"

#include <QList>
#include <QUrl>

namespace exam {

// The file picker shown by QML: asking for files emits openRequested(), and
// the FileDialog of the screen answers with accept() or reject().
class QmlFilePicker : public exam::FilePicker
{
    Q_OBJECT
public:
    using FilePicker::FilePicker;

    void pickImages(Done done) override;

    Q_INVOKABLE void accept(const QList<QUrl> &files);
    Q_INVOKABLE void reject();
    Q_INVOKABLE void fail(const QString &error);

signals:
    // Show the dialog; `nameFilters` as FileDialog takes them.
    void openRequested(const QStringList &nameFilters);

private:
    void finish(Result<QStringList> result);

    Done _pending;
};

} // namespace exam
