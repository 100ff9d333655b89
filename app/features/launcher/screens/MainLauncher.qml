import QtQuick
import Exam

PlaceholderPage {
    id: launcher
    screenName: "MainLauncher"

    FirstRunDownload {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        router: launcher.router
    }
}
