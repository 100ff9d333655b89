/*
 * Indexes each .qml file under the Exam resource tree by base name once, at construction.
 */
#include "core/qml/ScreenRegistry.h"

#include <QDirIterator>
#include <QFileInfo>

namespace exam {

ScreenRegistry::ScreenRegistry(QObject *parent)
    : QObject(parent)
{
    QDirIterator it(QStringLiteral(":/qt/qml/Exam"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Prefixing "qrc" turns ":/qt/..." into "qrc:/qt/...", and when base names repeat the last
        // one found is kept.
        _screens.insert(QFileInfo(path).completeBaseName(), QUrl(QStringLiteral("qrc") + path));
    }
}

QUrl ScreenRegistry::urlFor(const QString &typeName) const
{
    return _screens.value(typeName);
}

} // namespace exam
