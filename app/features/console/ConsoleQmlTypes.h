#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "features/console/ConsoleProviders.h"
#include "features/console/domain/ExamineeGrid.h"

#include <QQmlEngine>

namespace exam::qml {

struct ExamineeGridForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamineeGrid)
    QML_NAMED_ELEMENT(ExamineeGrid)
    QML_UNCREATABLE("Reached through ExamineeGridWatch")
};

// The proctor console's page; the console lives while a screen holds one.
class ExamineeGridWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::ExamineeGrid *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit ExamineeGridWatch(QObject *parent = nullptr)
        : ProviderWatch(examineeGridProvider, parent)
    {
    }
    ExamineeGrid *notifier() const { return notifierAs<ExamineeGrid>(); }
};

} // namespace exam::qml
