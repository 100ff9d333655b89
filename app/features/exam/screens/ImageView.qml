import QtQuick
import Exam.Util

// A picture at an address, or the packaged exam picture while it loads and
// when it cannot be loaded, under a white veil, clipped round.
Item {
    id: view
    required property string address

    Item {
        anchors.fill: parent
        layer.enabled: true
        layer.effect: RoundedClip {
            radius: 16
        }
        Image {
            id: picture
            anchors.fill: parent
            source: view.address
            fillMode: Image.PreserveAspectCrop
            visible: status === Image.Ready
        }
        Rectangle {
            anchors.fill: parent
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
