import QtQuick
import Exam.Core
import Exam.Shared
import Exam.Util

// The profile picture (120 × 120), clipped round, with a person
// placeholder, and an edit button at the reading-order start of its bottom
// edge.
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
        radius: width / 2
        color: Theme.colors.surfaceContainerHighest
        visible: picture.status !== RoundedImage.Ready
        Icon {
            objectName: "avatarIcon"
            anchors.centerIn: parent
            name: "person"
            color: Theme.colors.primary
            size: avatar.hasImage ? 60 : 40
        }
    }
    RoundedImage {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        source: avatar.hasImage ? avatar.imageAddress : ""
        circle: true
        visible: status === RoundedImage.Ready
    }
    IconButton {
        objectName: "avatarEdit"
        width: 40
        height: 40
        padding: 0
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        filled: true
        iconName: "edit"
        iconSize: 24
        Accessible.name: I18n.t("ui.edit")
    }
}
