/*
 * Exposes core C++ types to QML through foreign declarations. Each empty gadget names a class, and
 * the QML macros on it decide whether QML sees a singleton, an uncreatable type, a value type or
 * an anonymous type. RouterWatch is the one real QML type here: a ProviderWatch bound to the
 * router provider.
 */
#pragma once

// What the core module shows to QML. The classes stay free of QML macros;
// each is declared here (QML_FOREIGN), where Qt's generated registration can
// include it.

#include "core/enums/ResponseStatus.h"
#include "core/helpers/FilePicker.h"
#include "core/helpers/PhoneInputFormatter.h"
#include "core/helpers/QmlFilePicker.h"
#include "core/lists/RecordListModel.h"
#include "core/localization/Translator.h"
#include "core/providers/Notifier.h"
#include "core/providers/ProviderWatch.h"
#include "core/qml/Breakpoints.h"
#include "core/qml/BuildFlavour.h"
#include "core/router/RoutePage.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "core/router/ScreenRegistry.h"

#include <QQmlEngine>

namespace exam::qml {

namespace ResponseStatusForeign {
// Q_NAMESPACE gives the namespace a meta-object, which QML_FOREIGN_NAMESPACE needs to hand the
// enum's values to QML as ResponseStatus.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(exam::ResponseStatusEnum)
QML_NAMED_ELEMENT(ResponseStatus)
} // namespace ResponseStatusForeign

struct PhoneInputFormatterForeign
{
    Q_GADGET
    QML_FOREIGN(exam::PhoneInputFormatter)
    QML_NAMED_ELEMENT(PhoneInputFormatter)
    QML_SINGLETON
};

struct QmlFilePickerForeign
{
    Q_GADGET
    QML_FOREIGN(exam::QmlFilePicker)
    QML_NAMED_ELEMENT(QmlFilePicker)
    QML_UNCREATABLE("The application owns the file picker")
};

struct TranslatorForeign
{
    Q_GADGET
    QML_FOREIGN(exam::Translator)
    QML_NAMED_ELEMENT(I18n)
    QML_SINGLETON
public:
    // QML's singleton factory forwards to the Translator's own create, so QML gets whatever
    // instance that returns, under the name I18n.
    static Translator *create(QQmlEngine *engine, QJSEngine *js) { return Translator::create(engine, js); }
};

struct BreakpointsForeign
{
    Q_GADGET
    QML_FOREIGN(exam::Breakpoints)
    QML_NAMED_ELEMENT(Breakpoints)
    QML_SINGLETON
};

struct BuildFlavourForeign
{
    Q_GADGET
    QML_FOREIGN(exam::BuildFlavour)
    QML_NAMED_ELEMENT(BuildFlavour)
    QML_SINGLETON
};

struct ScreenRegistryForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ScreenRegistry)
    QML_NAMED_ELEMENT(ScreenRegistry)
    QML_SINGLETON
public:
    static ScreenRegistry *create(QQmlEngine *, QJSEngine *)
    {
        // The registry is one process-wide instance that C++ also uses. Marking it C++-owned keeps
        // the QML engine from deleting it.
        QQmlEngine::setObjectOwnership(&ScreenRegistry::instance(), QQmlEngine::CppOwnership);
        return &ScreenRegistry::instance();
    }
};

struct RoutePageForeign
{
    Q_GADGET
    QML_FOREIGN(exam::RoutePage)
    QML_VALUE_TYPE(routePage)
};

struct RouterForeign
{
    Q_GADGET
    QML_FOREIGN(exam::Router)
    QML_NAMED_ELEMENT(Router)
    QML_UNCREATABLE("The router is owned by the provider container")
};

struct RecordListModelForeign
{
    // Anonymous types can serve as property and return types in QML but cannot be named or created
    // there.
    Q_GADGET
    QML_FOREIGN(exam::RecordListModel)
    QML_ANONYMOUS
};

struct NotifierForeign
{
    Q_GADGET
    QML_FOREIGN(exam::Notifier)
    QML_ANONYMOUS
};

struct FilePickerForeign
{
    Q_GADGET
    QML_FOREIGN(exam::FilePicker)
    QML_ANONYMOUS
};

struct ProviderWatchForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ProviderWatch)
    QML_ANONYMOUS
};

// The router, for the main window.
class RouterWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::Router *notifier READ notifier NOTIFY notifierChanged)
public:
    // Passes routerProvider to the base watch; notifier() then casts whatever that watch holds to
    // Router.
    explicit RouterWatch(QObject *parent = nullptr)
        : ProviderWatch(routerProvider, parent)
    {
    }
    Router *notifier() const { return notifierAs<Router>(); }
};

} // namespace exam::qml
