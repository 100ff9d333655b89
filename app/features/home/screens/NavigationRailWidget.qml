import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Auth
import Exam.Core
import Exam.Home
import Exam.Util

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

        LogoRow {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            logoSize: 20
            textHeight: 15
            tint: Theme.colors.primary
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

        IconButton {
            objectName: "railLogOut"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 12
            iconName: "logout"
            mirrorInRtl: true
            Accessible.name: I18n.t("ui.logOut")
            onClicked: logOutDialog.open()
        }
    }

    LogOutDialog {
        id: logOutDialog
    }
}
