import QtQuick
import QtQuick.Controls
import Exam.Util

// The pre-start pages' button: always enabled.
FillButton {
    id: button
    objectName: "startExamButton"
    text: "شروع آزمون"
    // The icon and the label, centred together in the button.
    contentItem: Item {
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        Row {
            objectName: "startExamButtonContent"
            anchors.centerIn: parent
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
}
