#pragma once

#include "core/providers/ProviderContainer.h"

#include <QObject>
#include <QQmlEngine>

namespace exam {

// Lets a screen watch a provider by name for as long as the screen lives:
//   ProviderWatch { id: auth; provider: "authProviderProvider" }
//   Text { text: auth.object.state.status }
// `stateChanged` fires on every published state and after a rebuild.
class ProviderWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY providerChanged)
    Q_PROPERTY(QObject *object READ object NOTIFY objectChanged)
public:
    explicit ProviderWatch(QObject *parent = nullptr);

    QString provider() const { return _provider; }
    void setProvider(const QString &name);
    QObject *object() const { return _object; }

signals:
    void providerChanged();
    void objectChanged();
    void stateChanged();

private:
    void resubscribe();
    void refreshObject();

    QString _provider;
    QObject *_object = nullptr;
    ProviderSubscription _subscription;
    QMetaObject::Connection _rebuilt;
};

} // namespace exam
