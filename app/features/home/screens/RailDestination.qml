import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Home

// One destination of the rail: its glyph over its title, marked while it is
// the selected one. Picking it goes to its route unless that is shown.
ItemDelegate {
    id: destination

    required property int index
    required property string title
    required property string glyph

    readonly property bool selected: menuWatch.notifier !== null && menuWatch.notifier.selectedRailIndex === index

    MenuWatch {
        id: menuWatch
    }
    RouterWatch {
        id: routerWatch
    }

    objectName: "railDestination" + index
    highlighted: selected
    Accessible.name: title
    onClicked: if (menuWatch.notifier) menuWatch.notifier.choose(index, routerWatch.notifier)

    contentItem: Column {
        spacing: 4
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 32
            radius: 16
            color: destination.selected ? "#dce1ff" : "transparent"
            Label {
                anchors.centerIn: parent
                text: destination.glyph
                font.pixelSize: 18
            }
        }
        Label {
            objectName: "railLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: destination.title
            textFormat: Text.PlainText
            font.bold: destination.selected
        }
    }
}
