import QtQuick
import QtQuick.Controls
import Exam.Util

// An icon of the icon font beside a text, centred in its place, in one
// colour: the content of a button with an icon. `iconAfter` puts the icon
// at the reading-order end.
Item {
    id: content

    property string iconName
    property string text
    property color color: Theme.colors.onSurface
    property font font
    property bool iconAfter: false
    property bool mirrorIcon: false

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: !content.iconAfter && content.iconName !== ""
            name: content.iconName
            color: content.color
            size: content.font.pixelSize + 4
            mirrorInRtl: content.mirrorIcon
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: content.text
            font: content.font
            color: content.color
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: content.iconAfter && content.iconName !== ""
            name: content.iconName
            color: content.color
            size: content.font.pixelSize + 4
            mirrorInRtl: content.mirrorIcon
        }
    }
}
