import QtQuick
import Exam.Util

// A picture at an address, or the packaged exam picture while it loads and
// when it cannot be loaded, under a white veil, clipped round.
Item {
    id: view
    required property string address
    clip: true
    Rectangle {
        anchors.fill: parent
        radius: 40
        clip: true
        color: "transparent"
        Image {
            id: picture
            anchors.fill: parent
            source: view.address
            fillMode: Image.PreserveAspectCrop
            visible: status === Image.Ready
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            visible: picture.status !== Image.Ready
            color: Theme.colors.surfaceContainerHigh
            Image {
                anchors.fill: parent
                source: "qrc:/qt/qml/Exam/Exam/assets/images/exam_def.png"
                fillMode: Image.PreserveAspectCrop
            }
        }
        Rectangle { anchors.fill: parent; color: "white"; opacity: 0.5 }
    }
}
