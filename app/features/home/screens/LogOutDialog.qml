import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Auth
import Exam.Util

// Confirms the rail's log-out. "بله" signs out and closes the application;
// when the sign-in could not be removed the dialog stays with the reason.
Dialog {
    id: dialog

    objectName: "logOutDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 360
    onClosed: action.clearError()

    LogOutAction { id: action }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "logout"
            mirrorInRtl: true
            color: Theme.colors.error
            size: 50
        }
        Label {
            Layout.fillWidth: true
            text: "آیا میخواهید از حساب خود خارج شوید؟"
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "logOutError"
            Layout.fillWidth: true
            visible: action.error.length > 0
            text: action.error
            textFormat: Text.PlainText
            color: Theme.colors.error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            spacing: 10
            FillButton {
                objectName: "logOutYes"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                text: "بله"
                loading: action.running
                onClicked: if (!action.running) action.logOut(LogOutAction.CloseAfterPause)
            }
            Button {
                objectName: "logOutNo"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "خیر"
                flat: true
                onClicked: dialog.close()
            }
        }
    }
}
