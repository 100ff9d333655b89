import QtQuick
import Exam.Core
import QtQuick.Controls

// A counter over its label; a tap runs `tapped`.
AbstractButton {
    id: button

    property string label: ""
    property int count: 0
    property bool skeleton: false

    implicitWidth: Math.max(80, contentItem.implicitWidth)
    implicitHeight: contentItem.implicitHeight

    contentItem: Column {
        spacing: 2
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: I18n.number(button.count)
            font.pixelSize: 22
            font.bold: true
            color: button.skeleton ? "transparent" : palette.windowText
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: button.label
            color: button.skeleton ? "transparent" : palette.windowText
        }
    }
    background: Rectangle { color: button.skeleton ? "#e0e0e0" : "transparent"; radius: 4 }
}
