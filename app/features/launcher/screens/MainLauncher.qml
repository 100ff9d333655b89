import QtQuick
import Exam.Auth
import Exam.Core
import Exam.Launcher
import Exam.MediaManager
import Exam.Util

// The first screen: the logo plays, then the stored sign-in is refreshed,
// the clock follows the server and the user goes home or to sign-in.
Rectangle {
    id: launcher

    property string screenName: "MainLauncher"
    property Router router
    property string routeName

    color: Theme.colors.primary

    LauncherModel {
        id: model
    }

    Column {
        anchors.centerIn: parent
        spacing: 16

        LogoRow {
            id: logoRow
            anchors.horizontalCenter: parent.horizontalCenter
            tint: Theme.colors.onPrimary
            logoSize: 55
            textHeight: 30

            logo.transformOrigin: Item.Center
            logo.scale: 2
            wordMark.opacity: 0
            wordMarkOffset: 50
        }

        // First run: the model files are downloaded before sign-in.
        FirstRunDownload {
            anchors.horizontalCenter: parent.horizontalCenter
            router: launcher.router
        }
    }

    // Logo: after 200 ms it shrinks from twice its size in 500 ms.
    SequentialAnimation {
        id: logoAnimation
        PauseAnimation { duration: 200 }
        NumberAnimation { target: logoRow.logo; property: "scale"; from: 2; to: 1; duration: 500; easing.type: Easing.OutElastic }
    }
    // Word mark: fades in while it slides 50 px into place.
    ParallelAnimation {
        id: textAnimation
        NumberAnimation { target: logoRow.wordMark; property: "opacity"; from: 0; to: 1; duration: 1000; easing.type: Easing.OutCubic }
        NumberAnimation { target: logoRow; property: "wordMarkOffset"; from: 50; to: 0; duration: 1000; easing.type: Easing.OutCubic }
    }

    SequentialAnimation {
        id: startUp
        running: true
        ScriptAction { script: logoAnimation.start() }
        PauseAnimation { duration: 100 }
        ScriptAction { script: textAnimation.start() }
        PauseAnimation { duration: 800 }
        ScriptAction { script: model.decide() }
    }

    // Shown while the exam service cannot be reached.
    Rectangle {
        id: banner
        objectName: "offlineBanner"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: visible ? 16 : -height
        visible: model.offline
        opacity: visible ? 1 : 0
        width: bannerRow.implicitWidth + 30
        height: bannerRow.implicitHeight + 20
        radius: height / 2
        color: "transparent"
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 250 } }

        Row {
            id: bannerRow
            anchors.centerIn: parent
            spacing: 10
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "wifi_off"
                color: Theme.colors.onPrimary
                size: Theme.typography.bodyMedium + 4
            }
            Text {
                text: I18n.t("no_internet_connection")
                textFormat: Text.PlainText
                color: Theme.colors.onPrimary
                font.family: Theme.textFontFamily
                font.pixelSize: Theme.typography.bodyMedium
            }
        }
    }
}
