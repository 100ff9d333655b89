import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Util

// The home page's support button: the support-agent icon and "support" in
// white on the primary colour, top corners rounded. It has no action yet.
AbstractButton {
    id: button

    objectName: "homeSupport"
    implicitHeight: 56
    text: I18n.t("support")
    Accessible.name: text

    contentItem: IconText {
        iconName: "support_agent"
        text: button.text
        color: "white"
        font.family: Theme.textFontFamily
        font.pixelSize: 16
    }
    background: Item {
        clip: true
        // Rounded on top only: the lower corners fall outside the clip.
        Rectangle {
            width: parent.width
            height: parent.height + 16
            radius: 16
            color: Theme.colors.primary
            opacity: button.down ? 0.85 : 1
        }
    }
}
