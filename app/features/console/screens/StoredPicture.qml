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
    // Until the picture shows or its download or decoding has failed.
    readonly property bool loading: attachmentId !== "" && photo.status !== RoundedImage.Ready
                                    && photo.status !== RoundedImage.Error && !stored.failed
    property real radius: 10

    StoredImage { id: stored; attachmentId: picture.attachmentId }

    Rectangle {
        anchors.fill: parent
        color: "#607d8b"
        radius: picture.radius
        visible: photo.status !== RoundedImage.Ready
        RoundedImage {
            anchors.fill: parent
            source: BlurHash.source(picture.blurHash)
            sourceSize.width: 32
            sourceSize.height: 32
            radius: picture.radius
        }
    }
    RoundedImage {
        id: photo
        objectName: "storedPicture"
        anchors.fill: parent
        source: stored.source
        radius: picture.radius
        visible: status === RoundedImage.Ready
    }
}
