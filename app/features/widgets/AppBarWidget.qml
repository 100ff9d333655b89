import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Exam.Auth
import Exam.Core
import Exam.MediaManager
import Exam.Util
import Exam.Widgets

// The app bar of the narrow screens: the title (by route when none is
// given), when asked the model download indicator, the support button and,
// when asked, the exit button, which signs out and ends the application
// after a confirmation.
ToolBar {
    id: bar

    property Router router
    property string title: ""
    property bool hasTitle: false
    property bool showModelDownload: false
    property bool showExit: false

    readonly property string shownTitle: hasTitle ? title
                                       : AppBarTitles.getTitle(router ? router.currentRouteName : "")

    implicitHeight: 56
    // Scrolling content does not raise it.
    M.Material.elevation: 0

    LogOutAction { id: logOut }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: bar.shownTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 20
        }
        // Built only where it shows: the indicator checks and downloads the
        // models as soon as it exists, which a hidden one must not do.
        Loader {
            objectName: "appBarModelDownloadSlot"
            active: bar.showModelDownload
            // As large as the view, which has no size while it has nothing
            // to show: then no room at all.
            visible: active && implicitWidth > 0
            sourceComponent: ModeldDownloadWidget {
                objectName: "appBarModelDownload"
                isInline: false
            }
        }
        IconButton {
            objectName: "supportButton"
            iconName: "support_agent"
            iconSize: 25
            filled: true
            Accessible.name: I18n.t("support")
            onClicked: if (bar.router) bar.router.pushNamed("/chatWebRoute")
        }
        IconButton {
            id: exitButton
            objectName: "exitButton"
            visible: bar.showExit
            iconName: "logout"
            iconSize: 20
            filled: true
            mirrorInRtl: true
            Accessible.name: I18n.t("logout_dialog_title")
            onClicked: exitDialog.open()

            // Slides in from 100 to the left the first time it shows.
            property real slide
            transform: Translate { x: exitButton.slide - 100 }
            NumberAnimation on slide { to: 100; duration: 300; running: exitButton.visible }
            NumberAnimation on opacity { from: 0; to: 1; duration: 300; running: exitButton.visible }
        }
        Item { implicitWidth: 8 }
    }

    Dialog {
        id: exitDialog
        objectName: "exitDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(360, (parent ? parent.width : 360) - 40)
        modal: true
        title: I18n.t("logout_dialog_title")
        onClosed: logOut.clearError()

        ColumnLayout {
            Label {
                text: I18n.t("logout_dialog_content")
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "exitError"
                visible: logOut.error.length > 0
                text: logOut.error
                textFormat: Text.PlainText
                color: Theme.colors.error
                wrapMode: Text.Wrap
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "exitCancel"
                flat: true
                text: I18n.t("logout_dialog_cancel")
                onClicked: exitDialog.close()
            }
            Button {
                objectName: "exitConfirm"
                highlighted: true
                text: logOut.running ? "…" : I18n.t("logout_dialog_confirm")
                onClicked: logOut.logOut(LogOutAction.EndProcess)
            }
        }
    }
}
