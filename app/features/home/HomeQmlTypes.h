#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "features/home/HomeProviders.h"
#include "features/home/domain/MenuProvider.h"

#include <QQmlEngine>

namespace exam::qml {

struct MenuProviderForeign
{
    Q_GADGET
    QML_FOREIGN(exam::MenuProvider)
    QML_NAMED_ELEMENT(MenuProvider)
    QML_UNCREATABLE("Reached through MenuWatch")
};

// The home frame's menus and the selected entry.
class MenuWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::MenuProvider *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit MenuWatch(QObject *parent = nullptr)
        : ProviderWatch(menuProviderProvider, parent)
    {
    }
    MenuProvider *notifier() const { return notifierAs<MenuProvider>(); }
};

} // namespace exam::qml
