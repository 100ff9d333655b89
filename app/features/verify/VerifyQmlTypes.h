/*
 * Registers the verification feature's C++ types with QML, using foreign declarations so that the
 * domain and screen classes need no QML macros of their own. Two kinds of type appear. Plain data
 * (socket state, verify state, shell warning) become value types under lowercase names. Stateful
 * objects are either creatable elements (QrCode, QrScanModel, ExamShellModel) or uncreatable ones
 * that QML reaches only through a watch. Each watch is a ProviderWatch bound to one provider at
 * construction, and it exposes that provider's current object as a typed notifier property that
 * changes with notifierChanged.
 */
#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/ExamShellWarning.h"
#include "features/verify/domain/QrcodeSocketState.h"
#include "features/verify/domain/VerifyProvider.h"
#include "features/verify/domain/VerifyState.h"
#include "features/verify/domain/WebSocketClient.h"
#include "features/verify/domain/WebSocketServer.h"
#include "features/verify/screens/ExamShellModel.h"
#include "features/verify/screens/QrCodeView.h"
#include "features/verify/screens/QrScanModel.h"

#include <QQmlEngine>

namespace exam::qml {

// Q_GADGET is required for the QML registration macros on a plain struct; the struct holds no data
// of its own.
struct QrcodeSocketStateForeign
{
    Q_GADGET
    QML_FOREIGN(exam::QrcodeSocketState)
    QML_VALUE_TYPE(qrcodeSocketState)
};

struct VerifyStateForeign
{
    Q_GADGET
    QML_FOREIGN(exam::VerifyState)
    QML_VALUE_TYPE(verifyState)
};

// Uncreatable: QML cannot instantiate the server, only get the one a WebSocketServerWatch's
// notifier exposes.
struct WebSocketServerForeign
{
    Q_GADGET
    QML_FOREIGN(exam::WebSocketServer)
    QML_NAMED_ELEMENT(WebSocketServer)
    QML_UNCREATABLE("Reached through WebSocketServerWatch")
};

struct WebSocketClientForeign
{
    Q_GADGET
    QML_FOREIGN(exam::WebSocketClient)
    QML_NAMED_ELEMENT(WebSocketClient)
    QML_UNCREATABLE("Reached through WebSocketClientWatch")
};

struct VerifyProviderForeign
{
    Q_GADGET
    QML_FOREIGN(exam::VerifyProvider)
    QML_NAMED_ELEMENT(VerifyProvider)
    QML_UNCREATABLE("Reached through VerifyWatch")
};

// Registered as the element QrCode, so QML names it differently from its C++ class.
struct QrCodeViewForeign
{
    Q_GADGET
    QML_FOREIGN(exam::QrCodeView)
    QML_NAMED_ELEMENT(QrCode)
};

struct QrScanModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::QrScanModel)
    QML_NAMED_ELEMENT(QrScanModel)
};

struct ExamShellModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamShellModel)
    QML_NAMED_ELEMENT(ExamShellModel)
};

struct ExamShellWarningForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamShellWarning)
    QML_VALUE_TYPE(examShellWarning)
};

// The watches name their base with its namespace: Qt's type registration
// looks a base up by the name moc recorded, as written.

// The desktop side of the phone pairing.
class WebSocketServerWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::WebSocketServer *notifier READ notifier NOTIFY notifierChanged)
public:
    // Binds the watch to webSocketServerProvider for its whole life; the provider cannot be
    // changed afterwards.
    explicit WebSocketServerWatch(QObject *parent = nullptr)
        : ProviderWatch(webSocketServerProvider, parent)
    {
    }
    // Casts the watched object to the server type; the watch is bound to the server's provider, so
    // the cast matches what it holds.
    WebSocketServer *notifier() const { return notifierAs<WebSocketServer>(); }
};

// The phone side's pairing state.
class WebSocketClientWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::WebSocketClient *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit WebSocketClientWatch(QObject *parent = nullptr)
        : ProviderWatch(webSocketClientProvider, parent)
    {
    }
    WebSocketClient *notifier() const { return notifierAs<WebSocketClient>(); }
};

// Where the examinee stands in the verification flow.
class VerifyWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::VerifyProvider *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit VerifyWatch(QObject *parent = nullptr)
        : ProviderWatch(verifyProviderProvider, parent)
    {
    }
    VerifyProvider *notifier() const { return notifierAs<VerifyProvider>(); }
};

} // namespace exam::qml
