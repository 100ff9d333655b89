pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Exam.Util

// The examinee's stored face pictures in a snapping carousel, each half the
// width, fetched through the signed-in client.
Rectangle {
    id: view
    objectName: "embededView"

    property var pictures

    color: Theme.colors.surfaceContainerHigh
    radius: Theme.shapes.cardRadius

    ListView {
        id: carousel
        objectName: "faceCarousel"
        anchors.fill: parent
        anchors.margins: 8
        orientation: ListView.Horizontal
        snapMode: ListView.SnapToItem
        spacing: 8
        clip: true
        model: view.pictures

        delegate: Item {
            id: picture
            required property string attachmentId
            required property string blurHash
            width: (carousel.width - carousel.spacing) / 2
            height: carousel.height

            StoredPicture {
                objectName: "facePicture"
                anchors.fill: parent
                attachmentId: picture.attachmentId
                blurHash: picture.blurHash
            }
        }
    }
}
