#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace exam {

// Finds the QML file of a screen by its type name, so that the route table
// can name screens as types.
class ScreenRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ScreenRegistry(QObject *parent = nullptr);

    Q_INVOKABLE QUrl urlFor(const QString &typeName) const;

private:
    QHash<QString, QUrl> _screens;
};

} // namespace exam
