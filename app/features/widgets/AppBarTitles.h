#pragma once

#include <QObject>
#include <QQmlEngine>

namespace exam {

// The narrow app bar's title for the current route when none is given.
class AppBarTitles : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The empty text for a route without a title of its own.
    Q_INVOKABLE static QString getTitle(const QString &routeName);
};

} // namespace exam
