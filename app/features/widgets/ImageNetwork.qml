import QtQuick
import Exam.Shared
import Exam.Util

// A picture from the network with a blur-hash placeholder while it loads or
// when it fails, with corners of radius 10. Only http and https addresses
// are loaded; any other address, or none, shows the placeholder alone and
// makes no request.
Item {
    id: root

    property string imageUrl: ""
    property string blurHash: BlurHash.defaultBlurHash()
    readonly property bool loads: BlurHash.isWebAddress(imageUrl)
    readonly property alias status: picture.status
    readonly property real radius: 10

    Rectangle {
        id: placeholder
        objectName: "blurHashPlaceholder"
        anchors.fill: parent
        color: "#607d8b"
        radius: root.radius
        visible: picture.status !== RoundedImage.Ready

        RoundedImage {
            anchors.fill: parent
            source: BlurHash.source(root.blurHash)
            sourceSize.width: 32
            sourceSize.height: 32
            radius: root.radius
        }
    }

    RoundedImage {
        id: picture
        objectName: "networkPicture"
        anchors.fill: parent
        source: root.loads ? root.imageUrl : ""
        radius: root.radius
        visible: status === RoundedImage.Ready
    }
}
