import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Util

// Four boxes for the one-time code, always left to right. When the fourth
// digit is in, the code goes out through `codeEntered` and the keyboard
// closes.
Rectangle {
    id: pin

    signal codeEntered(string code)

    implicitWidth: boxes.implicitWidth + 24
    implicitHeight: boxes.implicitHeight + 24
    radius: Theme.shapes.cardRadius
    color: Theme.colors.surfaceContainerLow

    function code() {
        return box0.text + box1.text + box2.text + box3.text
    }

    function finish() {
        const value = code()
        if (value.length === 4) {
            pin.codeEntered(value)
            box3.focus = false
            Qt.inputMethod.hide()
        }
    }

    Row {
        id: boxes
        anchors.centerIn: parent
        spacing: 10
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        PinBox { id: box0; position: 0; onDigitEntered: box1.forceActiveFocus() }
        PinBox { id: box1; position: 1; onDigitEntered: box2.forceActiveFocus() }
        PinBox { id: box2; position: 2; onDigitEntered: box3.forceActiveFocus() }
        PinBox { id: box3; position: 3; onDigitEntered: pin.finish() }
    }

    // One digit's box. Persian and Arabic-Indic digits count; anything else
    // is dropped.
    component PinBox: TextField {
        id: box

        property int position
        signal digitEntered()

        objectName: "pinBox" + position
        width: 70
        height: 70
        horizontalAlignment: TextInput.AlignHCenter
        font.pixelSize: 20
        maximumLength: 1
        inputMethodHints: Qt.ImhDigitsOnly
        Accessible.name: "pin " + (position + 1)
        background: Rectangle {
            radius: 8
            color: Theme.colors.surfaceContainer
            border.width: box.activeFocus ? 2 : 1
            border.color: box.activeFocus ? Theme.colors.primary : "lightgrey"
        }
        scale: 1
        Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.InQuad } }
        onTextEdited: {
            const normalised = PhoneInputFormatter.format(text).replace(/[^0-9]/g, "")
            if (normalised !== text)
                text = normalised
            if (text.length === 0)
                return
            scale = 1.1
            scale = 1
            box.digitEntered()
        }
    }
}
