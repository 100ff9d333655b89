import QtQuick
import Exam.Exam
import Exam.Shared
import Exam.Util

// A stored file's picture, fetched through the signed-in client, with
// corners of radius 10 and a blur-hash placeholder until it shows.
Item {
    id: picture

    property string attachmentId
    property string blurHash: BlurHash.defaultBlurHash()
    readonly property alias status: photo.status

    StoredImage { id: stored; attachmentId: picture.attachmentId }

    Item {
        anchors.fill: parent
        layer.enabled: true
        layer.effect: RoundedClip { radius: 10 }

        Rectangle {
            anchors.fill: parent
            color: "#607d8b"
            visible: photo.status !== Image.Ready
            Image {
                anchors.fill: parent
                source: BlurHash.source(picture.blurHash)
                sourceSize.width: 32
                sourceSize.height: 32
                fillMode: Image.PreserveAspectCrop
            }
        }
        Image {
            id: photo
            objectName: "storedPicture"
            anchors.fill: parent
            source: stored.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready
        }
    }
}
