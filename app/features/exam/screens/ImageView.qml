import QtQuick
import Exam.Util

// A picture at an address, or the packaged exam picture while it loads and
// when it cannot be loaded, under a white veil; the whole is clipped to
// corners of radius 40 (the placeholder's own card corners, 10, lie inside
// that clip).
Item {
    id: view
    objectName: "imageView"
    required property string address
    readonly property real radius: 40

    RoundedImage {
        id: picture
        anchors.fill: parent
        source: view.address
        radius: view.radius
        visible: status === RoundedImage.Ready
    }
    Rectangle {
        anchors.fill: parent
        visible: picture.status !== RoundedImage.Ready
        color: Theme.colors.surfaceContainerHigh
        radius: view.radius
        RoundedImage {
            anchors.fill: parent
            source: "qrc:/qt/qml/Exam/Exam/assets/images/exam_def.png"
            radius: view.radius
        }
    }
    Rectangle { anchors.fill: parent; color: "white"; opacity: 0.5; radius: view.radius }
}
