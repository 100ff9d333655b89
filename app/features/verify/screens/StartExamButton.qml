import QtQuick
import QtQuick.Controls
import Exam.Util

// The pre-start pages' button: always enabled.
FillButton {
    id: button
    objectName: "startExamButton"
    text: "شروع آزمون"
    contentItem: IconLabel {
        text: button.text
        font: button.font
    }

    // The icon and the label, centred together in the button.
    component IconLabel: Item {
        id: content

        property string text
        property font font

        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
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
                text: content.text
                color: Theme.colors.onPrimary
                font: content.font
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
