import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Home
import Exam.Util

// One destination of the rail: its icon over its title, marked while it is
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
    // The pill behind the icon marks the selected one; the background only
    // carries the keyboard's focus ring.
    background: Item {}
    Accessible.name: title
    onClicked: if (menuWatch.notifier) menuWatch.notifier.choose(index, routerWatch.notifier)

    contentItem: Column {
        spacing: 4
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 32
            radius: 16
            color: destination.selected ? Theme.colors.secondaryContainer : "transparent"
            Icon {
                anchors.centerIn: parent
                name: destination.glyph
                color: destination.selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant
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
