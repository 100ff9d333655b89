/*
 * Connects pick requests to a QML FileDialog. pickImages stores one callback and signals the
 * dialog, and accept, reject or fail answers it. A second request made while one is open fails at
 * once.
 */
#include "core/helpers/QmlFilePicker.h"

#include "core/localization/Translator.h"

using namespace Qt::StringLiterals;

namespace exam {

void QmlFilePicker::pickImages(Done done)
{
    if (_pending) {
        done(failure<QStringList>(u"A file picker is already open"_s));
        return;
    }
    _pending = std::move(done);
    // The file dialog reads the patterns from between the brackets.
    emit openRequested(
        {Translator::instance().t(u"ui.imageFilter"_s, {{u"patterns"_s, u"*.png *.jpg *.jpeg *.gif *.bmp *.webp"_s}})});
}

void QmlFilePicker::accept(const QList<QUrl> &files)
{
    QStringList paths;
    for (const QUrl &url : files) {
        if (!url.isLocalFile()) {
            finish(failure<QStringList>(u"Not a local file: "_s + url.toDisplayString()));
            return;
        }
        paths.append(url.toLocalFile());
    }
    finish(success(paths));
}

void QmlFilePicker::reject()
{
    finish(success(QStringList()));
}

void QmlFilePicker::fail(const QString &error)
{
    finish(failure<QStringList>(error));
}

void QmlFilePicker::finish(Result<QStringList> result)
{
    // The slot is cleared before the callback runs, so a callback that starts a new pick is not
    // refused, and a late second answer finds nothing.
    if (auto done = std::exchange(_pending, nullptr))
        done(std::move(result));
}

} // namespace exam
