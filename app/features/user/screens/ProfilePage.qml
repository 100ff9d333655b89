import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.User
import Exam.Util

// The signed-in user: picture, full name, e-mail, two counters and two
// entries. Drawn as a grey skeleton while the profile loads.
Item {
    id: page

    objectName: "profilePage"

    ProfileWatch {
        id: profileWatch
    }
    readonly property bool loading: !profileWatch.notifier || profileWatch.notifier.loading

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true

        ColumnLayout {
            id: column
            x: 20
            width: parent.width - 40
            spacing: 5

            AvatarWidget {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                imageAddress: page.loading ? "" : profileWatch.notifier.profile.profileImage
            }
            SkeletonText {
                objectName: "profileName"
                text: page.loading ? "_" : profileWatch.notifier.profile.fullName
                skeleton: page.loading
                font.pixelSize: 18
                font.bold: true
            }
            SkeletonText {
                objectName: "profileEmail"
                text: !page.loading && profileWatch.notifier.profile.hasEmail ? profileWatch.notifier.profile.email : "_"
                skeleton: page.loading
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                Layout.bottomMargin: 20
                spacing: 16
                ProfileButtonWidget { label: "آزمون ها"; count: 0; skeleton: page.loading }
                Rectangle { width: 1; Layout.preferredHeight: 40; color: "#c4c7cf" }
                ProfileButtonWidget { label: "امتیازها"; count: 0; skeleton: page.loading }
            }
            Frame {
                Layout.fillWidth: true
                padding: 4
                background: Rectangle { color: Theme.colors.surfaceContainerLowest; radius: Theme.shapes.cardRadius }
                ItemDelegate {
                    width: parent.width
                    text: page.loading ? "" : "راهنما"
                    background: Rectangle { color: page.loading ? "#e0e0e0" : "transparent"; radius: 10 }
                    contentItem: RowLayout {
                        spacing: 12
                        opacity: page.loading ? 0 : 1
                        Icon { name: "info" }
                        Label { text: "راهنما"; Layout.fillWidth: true }
                    }
                }
            }
            Frame {
                Layout.fillWidth: true
                padding: 4
                background: Rectangle { color: Theme.colors.surfaceContainerLowest; radius: Theme.shapes.cardRadius }
                ItemDelegate {
                    width: parent.width
                    text: page.loading ? "" : "آزمون های اخیر"
                    background: Rectangle { color: page.loading ? "#e0e0e0" : "transparent"; radius: 10 }
                    contentItem: RowLayout {
                        spacing: 12
                        opacity: page.loading ? 0 : 1
                        Icon { name: "restore" }
                        Label { text: "آزمون های اخیر"; Layout.fillWidth: true }
                    }
                }
            }
        }
    }

    component SkeletonText: Label {
        id: skeletonText
        property bool skeleton: false
        Layout.alignment: Qt.AlignHCenter
        textFormat: Text.PlainText
        color: skeleton ? "transparent" : palette.windowText
        background: Rectangle { visible: skeletonText.skeleton; color: "#e0e0e0"; radius: 4 }
    }
}
