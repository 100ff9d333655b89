import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util
import Exam.Verify
import Exam.Widgets

// The confirmation page: waits for the phone's check results, which take
// the desktop on to the pre-start page. Entering it drops the phone's
// pairing connection; the phone connects again to report.
ScreenCard {
    id: page
    objectName: "qrcodeDesktopSyncPage"
    showBack: true
    innerMargin: 24
    title: "احراز هویت با موبایل"
    subtitle: "اسکن موفقیت آمیز بود تا اتمام احراز هویت و فعال سازی تقلب گیر منتظر شما هستیم."

    WebSocketServerWatch { id: server }
    Component.onCompleted: if (server.notifier) server.notifier.restart()

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Item { Layout.fillHeight: true }
        Rectangle {
            objectName: "syncWaiting"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 70
            implicitHeight: 70
            radius: 35
            color: Theme.colors.surfaceContainerHigh
            Accessible.role: Accessible.Button
            Accessible.name: "شروع آزمون"
            BusyIndicator {
                anchors.centerIn: parent
                running: true
            }
            TapHandler {
                onTapped: if (page.router) page.router.pushNamed("/preStartExamRoute")
            }
        }
        Item { Layout.fillHeight: true }
        WarningCard {
            Layout.fillWidth: true
            text: ".بعد از اتمام احراز هویت دکمه شروع آزمون برای شما فعال میشود"
        }
        Item { Layout.fillHeight: true }
    }
}
