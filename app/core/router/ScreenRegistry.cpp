/*
 * A single process-wide registry that maps locations, and pairs of frame and width, to QML screen
 * type names; features fill it in and views read from it. urlFor() turns a type name into a qrc
 * URL from an index built lazily by scanning the module resources. A lookup for a missing key
 * returns an empty string or URL.
 */
#include "core/router/ScreenRegistry.h"

#include <QDirIterator>
#include <QFileInfo>

namespace exam {

ScreenRegistry::ScreenRegistry(QObject *parent)
    : QObject(parent)
{
}

ScreenRegistry &ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::setRouteScreen(const QString &location, const QString &screen)
{
    _routeScreens.insert(location, screen);
}

void ScreenRegistry::setErrorScreen(const QString &screen)
{
    _errorScreen = screen;
}

void ScreenRegistry::setFrame(RouteFrame frame, Width width, const QString &screen)
{
    // The key is the pair of enum values as ints; setting the same pair again replaces the earlier
    // screen.
    _frames.insert({int(frame), int(width)}, screen);
}

QString ScreenRegistry::routeScreen(const QString &location) const
{
    return _routeScreens.value(location);
}

QString ScreenRegistry::frameScreen(RouteFrame frame, bool wide) const
{
    return _frames.value({int(frame), int(wide ? Width::Wide : Width::Narrow)});
}

QString ScreenRegistry::frameScreenFor(const RoutePage &page, bool wide) const
{
    return frameScreen(page.shownFrame(), wide);
}

QUrl ScreenRegistry::urlFor(const QString &typeName) const
{
    // The index is built on the first call; if no .qml file is found, it is scanned again on every
    // call.
    if (_files.isEmpty())
        indexFiles();
    return _files.value(typeName);
}

void ScreenRegistry::indexFiles() const
{
    QDirIterator it(QStringLiteral(":/qt/qml/Exam"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The key is the file name without ".qml", so of two files with the same name, the one
        // reached last wins. A path such as ":/qt/qml/Exam/X.qml" becomes
        // "qrc:/qt/qml/Exam/X.qml".
        _files.insert(QFileInfo(path).completeBaseName(), QUrl(QStringLiteral("qrc") + path));
    }
}

} // namespace exam
