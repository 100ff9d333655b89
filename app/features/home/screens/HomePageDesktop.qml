import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Environment
import Exam.Home

// The wide home frame: the navigation rail, a divider while a destination
// other than the first is selected, the (always collapsed) sub-menu panel,
// and the framed page in the content area. It keeps the proctoring
// session's service alive while it is shown, so that the wide steps it
// frames share one session state.
Page {
    id: frame

    property Router router
    property string routeName
    property routePage page
    readonly property string screenName: "HomePageDesktop"

    MenuWatch {
        id: menuWatch
    }
    EnvironmentServiceWatch {}
    readonly property MenuProvider menu: menuWatch.notifier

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

            FrameContent {
                id: framed
                objectName: "frameChild"
                anchors.centerIn: parent
                width: Math.min(parent.width - 20, 1750)
                height: Math.min(parent.height - 20, 950)
                page: frame.page
                router: frame.router
                opacity: 0
                Component.onCompleted: fadeIn.start()
                NumberAnimation { id: fadeIn; target: framed; property: "opacity"; to: 1; duration: 300 }
            }
        }
    }
}
