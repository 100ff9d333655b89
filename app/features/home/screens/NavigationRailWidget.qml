import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Home

// The wide frame's rail: the logo and the user's name card on top, one
// destination per menu entry, and the log-out button at the bottom.
Pane {
    id: rail

    property MenuProvider menu

    objectName: "navigationRail"
    width: 110
    padding: 0

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 8

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            Label {
                text: "◆"
                color: "#3f51b5"
                font.pixelSize: 20
                Accessible.name: "Velqo Logo"
            }
            Label {
                text: "Velqo"
                color: "#3f51b5"
                font.pixelSize: 15
                Accessible.name: "Velqo Text"
            }
        }

        UserInfoWidget {
            Layout.fillWidth: true
            Layout.margins: 6
        }

        ListView {
            objectName: "railDestinations"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            interactive: false
            spacing: 8
            model: rail.menu ? rail.menu.items : null
            delegate: RailDestination {
                width: ListView.view.width
            }
        }

        Item { Layout.fillHeight: true }

        ToolButton {
            objectName: "railLogOut"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 12
            text: "⎋"
            font.pixelSize: 22
            Accessible.name: "log out"
            onClicked: logOutDialog.open()
        }
    }

    LogOutDialog {
        id: logOutDialog
    }
}
