import QtQuick
import QtQuick.Controls
import Exam.Home

// The sub-menu panel of the selected entry. No entry has a sub-menu, so it
// stays collapsed: no width and fully transparent.
Item {
    id: panel

    property MenuProvider menu
    readonly property bool expanded: false

    objectName: "navigationDrawer"
    width: expanded ? 250 : 0
    clip: true
    Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

    Pane {
        width: 250
        height: parent.height
        opacity: panel.expanded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }

        Label {
            height: 70
            verticalAlignment: Text.AlignVCenter
            text: panel.menu ? panel.menu.selectedTitle : ""
            textFormat: Text.PlainText
        }
    }
}
