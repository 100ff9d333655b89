import QtQuick
import QtQuick.Controls
import Exam.Util

// The pre-start pages' button: always enabled.
FillButton {
    id: button
    objectName: "startExamButton"
    text: "شروع آزمون"
    contentItem: Row {
        spacing: 8
        layoutDirection: Qt.RightToLeft
        Icon {
            name: "verified_user"
            color: Theme.colors.onPrimary
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: button.text
            color: Theme.colors.onPrimary
            font: button.font
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
