import QtQuick
import Exam.Util
import Exam.Verify

// The code of where the phone app is downloaded, beside the pairing page's
// warning.
QrCode {
    objectName: "appDownloadQr"
    implicitWidth: 100
    implicitHeight: 100
    // Room enough around the code for a camera to find it at this size.
    padding: 8
    radius: 16
    text: server.notifier ? server.notifier.appDownloadAddress : ""
    foreground: Theme.colors.onSurface
    background: Theme.colors.surfaceContainerHigh

    WebSocketServerWatch { id: server }
}
