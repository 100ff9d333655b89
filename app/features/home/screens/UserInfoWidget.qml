import QtQuick
import QtQuick.Controls
import Exam.User
import Exam.Util

// The signed-in user's card in the rail: an empty round avatar and the first
// and last name on two lines (empty while the profile loads).
Frame {
    id: card

    objectName: "userInfo"
    padding: 6
    background: Rectangle {
        color: Theme.colors.surfaceContainerLowest
        radius: Theme.shapes.cardRadius
    }

    ProfileWatch {
        id: profileWatch
    }
    // Keeps the user notifier alive while the frame is shown.
    UserWatch {}
    readonly property bool loaded: profileWatch.notifier !== null && !profileWatch.notifier.loading

    Column {
        width: parent.width
        spacing: 4

        Item {
            width: parent.width
            height: 70
            Rectangle {
                anchors.centerIn: parent
                width: 56
                height: 56
                radius: 28
                color: Theme.colors.surfaceContainerHighest
            }
        }
        Label {
            objectName: "userFirstName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.loaded ? profileWatch.notifier.profile.firstName : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
        Label {
            objectName: "userLastName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.loaded ? profileWatch.notifier.profile.lastName : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
    }
}
