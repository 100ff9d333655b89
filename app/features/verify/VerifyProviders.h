#pragma once

#include "core/providers/Provider.h"

namespace exam {

class ExamShellSession;
class QrCamera;
class VerifyProvider;
class WebSocketClient;
class WebSocketServer;

// The verification feature's providers; their factories
// (VerifyProviders.cpp) hand each object what it uses.

// The desktop side of the phone pairing, while a screen watches it: the
// wide catalogue, the pairing page and the confirmation page.
extern const Provider<WebSocketServer> webSocketServerProvider;
// The phone side's pairing state, while a screen watches it.
extern const Provider<WebSocketClient> webSocketClientProvider;
// Where the examinee stands in the verification flow, while watched.
extern const Provider<VerifyProvider> verifyProviderProvider;
// The camera the phone-side scan page reads QR codes from, while it shows.
extern const Provider<QrCamera> qrCameraProvider;
// The examinee's session in the narrow-window exam shell, for the run; it
// holds the session's services only while it runs.
extern const Provider<ExamShellSession> examShellSessionProvider;

} // namespace exam
