import QtQuick
import Exam.Shared
import Exam.Util

// A picture from the network with a blur-hash placeholder while it loads or
// when it fails, clipped to corners of radius 10. Only http and https
// addresses are loaded; any other address, or none, shows the placeholder
// alone and makes no request.
Item {
    id: root

    property string imageUrl: ""
    property string blurHash: BlurHash.defaultBlurHash()
    readonly property bool loads: BlurHash.isWebAddress(imageUrl)
    readonly property alias status: picture.status

    Item {
        id: content
        anchors.fill: parent
        layer.enabled: true
        layer.effect: RoundedClip {
            radius: 10
        }

        Rectangle {
            id: placeholder
            objectName: "blurHashPlaceholder"
            anchors.fill: parent
            color: "#607d8b"
            visible: picture.status !== Image.Ready

            Image {
                anchors.fill: parent
                source: BlurHash.source(root.blurHash)
                sourceSize.width: 32
                sourceSize.height: 32
                fillMode: Image.PreserveAspectCrop
                smooth: true
            }
        }

        Image {
            id: picture
            objectName: "networkPicture"
            anchors.fill: parent
            source: root.loads ? root.imageUrl : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            visible: status === Image.Ready
        }
    }

}
