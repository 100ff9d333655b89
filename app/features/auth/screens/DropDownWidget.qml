import QtQuick
import QtQuick.Controls
import Exam.Util

// A selection field that offers no choices yet (the sign-up form's school):
// a read-only, centred field in a card, with an arrow pointing left. It shows
// "انتخاب کنید", so its hint stays hidden; tapping it does nothing.
Rectangle {
    id: dropDown

    property string hint

    // The card holds the field itself, with no padding of its own.
    implicitHeight: field.implicitHeight
    radius: Theme.shapes.cardRadius
    color: Theme.colors.surfaceContainerLow

    TextField {
        id: field
        objectName: "dropDownField"
        anchors.fill: parent
        // Room for the arrow on both sides keeps the text in the middle.
        leftPadding: arrow.width + 16
        rightPadding: arrow.width + 16
        readOnly: true
        text: "انتخاب کنید"
        horizontalAlignment: TextInput.AlignHCenter
        placeholderText: dropDown.hint
        font.family: Theme.textFontFamily
        font.pixelSize: Theme.typography.bodyLarge
        Accessible.name: dropDown.hint
    }

    // At the field's end (the left one in Persian); it points left whatever
    // the reading direction.
    Icon {
        id: arrow
        name: "keyboard_arrow_left"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
    }
}
