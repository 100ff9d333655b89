/*
 * Registers shared C++ types with QML through foreign declarations: the connectivity status enum,
 * the ConnectivityState value type, ConnectivityProvider as an uncreatable type and BlurHash as a
 * singleton. ConnectivityWatch is the element QML creates; it watches connectivityProviderProvider
 * and exposes the provider as notifier.
 */
#pragma once

// What the shared module shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/connectivity/ConnectivityState.h"
#include "shared/widgets/BlurHash.h"

#include <QQmlEngine>

namespace exam::qml {

namespace ConnectivityStatusForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(exam::ConnectivityStatusEnum)
QML_NAMED_ELEMENT(ConnectivityStatus)
} // namespace ConnectivityStatusForeign

struct ConnectivityStateForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ConnectivityState)
    QML_VALUE_TYPE(connectivityState)
};

struct ConnectivityProviderForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ConnectivityProvider)
    QML_NAMED_ELEMENT(ConnectivityProvider)
    QML_UNCREATABLE("Reached through ConnectivityWatch")
};

struct BlurHashForeign
{
    Q_GADGET
    QML_FOREIGN(exam::BlurHash)
    QML_NAMED_ELEMENT(BlurHash)
    QML_SINGLETON
};

// Whether the exam service answers.
class ConnectivityWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::ConnectivityProvider *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit ConnectivityWatch(QObject *parent = nullptr)
        : ProviderWatch(connectivityProviderProvider, parent)
    {
    }
    // The only way QML reaches the ConnectivityProvider, since QML cannot create that type.
    ConnectivityProvider *notifier() const { return notifierAs<ConnectivityProvider>(); }
};

} // namespace exam::qml
