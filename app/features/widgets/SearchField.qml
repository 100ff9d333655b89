import QtQuick
import QtQuick.Controls
import Exam.Util

// A text field with a search icon at its start: the icon and the text keep
// apart in both reading directions.
TextField {
    id: field

    property int iconInset: 20
    readonly property int iconRoom: iconInset + 32

    placeholderText: "جستجو"
    Accessible.name: placeholderText
    leftPadding: LayoutMirroring.enabled ? iconInset : iconRoom
    rightPadding: LayoutMirroring.enabled ? iconRoom : iconInset

    Icon {
        anchors.left: parent.left
        anchors.leftMargin: field.iconInset
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 20
    }
}
