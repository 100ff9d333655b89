import QtQuick
import QtQuick.Controls
import Exam.Home

// The wide home frame: the navigation rail, a divider while a destination
// other than the first is selected, the (always collapsed) sub-menu panel,
// and the child in the content area.
Page {
    id: frame

    property var router
    property string routeName
    property Component child: null
    readonly property string screenName: "HomePageDesktop"

    MenuWatch {
        id: menuWatch
    }
    readonly property var menu: menuWatch.notifier

    background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#f4f6fb" }
            GradientStop { position: 1; color: "#e8edf7" }
        }
    }

    Row {
        anchors.fill: parent

        NavigationRailWidget {
            id: rail
            height: parent.height
            router: frame.router
            menu: frame.menu
        }
        Rectangle {
            objectName: "railDivider"
            width: 1
            height: parent.height
            color: "#c4c7cf"
            visible: frame.menu ? frame.menu.selectedRailIndex !== 0 : false
        }
        NavigationDrawerWidget {
            id: drawer
            height: parent.height
            menu: frame.menu
        }
        Item {
            id: contentArea
            width: parent.width - rail.width - drawer.width - (frame.menu && frame.menu.selectedRailIndex !== 0 ? 1 : 0)
            height: parent.height

            Loader {
                id: childLoader
                objectName: "frameChild"
                anchors.centerIn: parent
                width: Math.min(parent.width - 20, 1750)
                height: Math.min(parent.height - 20, 950)
                sourceComponent: frame.child
                opacity: 0
                Component.onCompleted: fadeIn.start()
                onSourceComponentChanged: { opacity = 0; fadeIn.restart() }
                NumberAnimation { id: fadeIn; target: childLoader; property: "opacity"; to: 1; duration: 300 }
            }
        }
    }
}
