import QtQuick
import QtQuick.Controls
import Exam.Util

// The selected examinee's live room. Until the proctor joins it, the area
// shows the placeholder with the "OFF" badge.
Rectangle {
    id: room
    objectName: "examRoomView"

    color: Theme.colors.primary
    radius: Theme.shapes.cardRadius

    Rectangle {
        id: videoArea
        anchors.fill: parent
        anchors.margins: 4
        radius: 12
        color: "black"

        Label {
            objectName: "roomBadge"
            x: 8
            y: 8
            leftPadding: 6
            rightPadding: 6
            text: "OFF"
            color: "white"
            font.pixelSize: 12
            background: Rectangle { color: Theme.featureColors.redColor; radius: 4 }
        }
        Icon {
            anchors.centerIn: parent
            name: "person"
            size: 40
            color: Theme.colors.onPrimary
        }
    }
}
