import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util
import Exam.Verify
import Exam.Widgets

// The desktop pairing page: the QR token for the phone to scan, renewed
// every three seconds, and on to the confirmation page once a phone has
// confirmed the pairing.
ScreenCard {
    id: page
    objectName: "verifyMobilePage"
    showBack: true
    innerMargin: 24
    title: "احراز هویت با موبایل"
    subtitle: "برای آدامه با گوشی خود و از طریق برنامه آزمون کیو ار کد زیر را اسکن کنید!"

    WebSocketServerWatch { id: server }
    readonly property string token: server.notifier ? server.notifier.qrCodeData : ""
    readonly property bool paired: server.notifier ? server.notifier.peerSuccess : false
    readonly property string listenError: server.notifier ? server.notifier.listenError : ""

    onPairedChanged: if (paired && router) router.pushNamed("/confirmationWithMobileDesktopRoute")
    Component.onCompleted: if (server.notifier) server.notifier.startServer()

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Item { Layout.fillHeight: true }
        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 250
            Layout.preferredHeight: 250
            BusyIndicator {
                objectName: "pairingProgress"
                anchors.centerIn: parent
                running: page.token.length === 0
                opacity: running ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
            }
            QrCode {
                objectName: "pairingQr"
                anchors.fill: parent
                text: page.token
                foreground: Theme.colors.onSurface
                background: Theme.colors.surfaceContainerHigh
                opacity: page.token.length > 0 ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
            }
        }
        Label {
            objectName: "pairingListenError"
            Layout.fillWidth: true
            visible: page.listenError.length > 0
            text: page.listenError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.error
        }
        Item { Layout.fillHeight: true }
        WarningCard {
            Layout.fillWidth: true
            text: "باید برای استفاده از احراز هویت موبایل برنامه آزمون را از طریق کیو آر\n کد روبه رو نصب کنید نصب کنید (با دوربین موبایل اسکن کنید.)"
            trailing: Component { AppDownloadQr {} }
        }
        Item { Layout.fillHeight: true }
    }
}
