import QtQuick
import QtQuick.Controls
import Exam.Auth
import Exam.Core
import Exam.Launcher
import Exam.MediaManager
import Exam.Util

// The first screen: the logo plays, then the stored sign-in is refreshed,
// the clock follows the server and the user goes home or to sign-in. When
// the inference runtime cannot be found, it says what is missing and waits
// for the user to continue without it.
Rectangle {
    id: launcher
    objectName: "mainLauncher"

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
            held: model.held
        }

        // What the inference runtime lacks and how to get it; the launcher
        // goes on only when asked to.
        Column {
            id: runtimeNotice
            objectName: "runtimeNotice"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(launcher.width - 48, 480)
            visible: model.runtimeProblem.length > 0
            spacing: 12

            Text {
                objectName: "runtimeProblemText"
                width: parent.width
                text: model.runtimeProblem
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.onPrimary
                // File names and the download address keep their digits.
                font.family: Theme.latinDigitsFontFamily
                font.pixelSize: Theme.typography.bodyMedium
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12

                NoticeButton {
                    objectName: "runtimeContinueButton"
                    text: I18n.t("inferenceRuntime.continue_anyway")
                    onClicked: model.continueAnyway()
                }
                NoticeButton {
                    objectName: "runtimeDownloadButton"
                    visible: model.runtimeDownloadUrl.length > 0
                    outlined: true
                    text: I18n.t("inferenceRuntime.download")
                    onClicked: Qt.openUrlExternally(model.runtimeDownloadUrl)
                }
            }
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
        objectName: "launcherStartUp"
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

    // A button of the notice: light on the launcher's colour, filled or
    // outlined, drawn without a layer: the style's elevation is a layer,
    // which Qt Quick's software back end (the Windows program under Wine)
    // leaves out.
    component NoticeButton: Button {
        id: noticeButton

        property bool outlined: false

        leftPadding: 24
        rightPadding: 24
        font.family: Theme.textFontFamily
        font.pixelSize: Theme.typography.labelLarge
        background: Rectangle {
            implicitHeight: 40
            radius: height / 2
            color: noticeButton.outlined ? "transparent" : Theme.colors.onPrimary
            border.width: noticeButton.outlined ? 1 : 0
            border.color: Theme.colors.onPrimary
            opacity: noticeButton.down ? 0.85 : 1
        }
        contentItem: Text {
            text: noticeButton.text
            font: noticeButton.font
            color: noticeButton.outlined ? Theme.colors.onPrimary : Theme.colors.primary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
