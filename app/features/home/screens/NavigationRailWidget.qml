import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Home

// The wide frame's rail: the logo and the user's name card on top, one
// destination per menu entry, and the log-out button at the bottom.
Pane {
    id: rail

    property var router
    property var menu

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

        Repeater {
            model: rail.menu ? rail.menu.items : []
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                readonly property bool selected: rail.menu && rail.menu.selectedRailIndex === index

                objectName: "railDestination" + index
                Layout.fillWidth: true
                highlighted: selected
                Accessible.name: modelData.title
                onClicked: rail.menu.choose(index, rail.router)

                contentItem: Column {
                    spacing: 4
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 32
                        radius: 16
                        color: selected ? "#dce1ff" : "transparent"
                        Label {
                            anchors.centerIn: parent
                            text: modelData.icon
                            font.pixelSize: 18
                        }
                    }
                    Label {
                        objectName: "railLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.title
                        textFormat: Text.PlainText
                        font.bold: selected
                    }
                }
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
