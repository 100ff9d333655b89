import QtQuick
import QtQuick.Controls
import Exam.Shared

// The profile picture (120 × 120) with a person placeholder, and an edit
// button at the reading-order start of its bottom edge.
Item {
    id: avatar

    // The picture's address; none (or one that is not a web address) shows
    // the placeholder alone.
    property string imageAddress
    readonly property bool hasImage: imageAddress.length > 0 && BlurHash.isWebAddress(imageAddress)

    objectName: "avatar"
    implicitWidth: 120
    implicitHeight: 120

    Rectangle {
        objectName: "avatarPlaceholder"
        anchors.fill: parent
        radius: 60
        color: "#e2e2e9"
        visible: picture.status !== Image.Ready
        Label {
            objectName: "avatarIcon"
            anchors.centerIn: parent
            text: "👤"
            color: "#3f51b5"
            font.pixelSize: avatar.hasImage ? 60 : 40
        }
    }
    Image {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        source: avatar.hasImage ? avatar.imageAddress : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
    RoundButton {
        objectName: "avatarEdit"
        width: 40
        height: 40
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        text: "✎"
        font.pixelSize: 18
        Accessible.name: "edit"
    }
}
