import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Util

// Four boxes for the one-time code. A code reads left to right whatever the
// layout direction, so the boxes are always laid out left to right and box 1
// is the leftmost. Typing fills the focused box (replacing a digit already
// there) and moves one box to the right; Backspace empties the focused box,
// or, in an empty box, goes back one box and empties that; pasting a whole
// code fills every box. Whenever all four boxes hold a digit and the code
// differs from the one last passed on, it goes out through `codeEntered`;
// an incomplete code is never passed on, so the last complete one stays.
Rectangle {
    id: pin

    readonly property int length: 4
    // The code last passed on, "" when none since the last clear().
    property string lastCode: ""

    signal codeEntered(string code)
    // Enter in any box.
    signal submitted()

    Accessible.role: Accessible.Grouping
    Accessible.name: I18n.t("signin.codeField")
    implicitWidth: boxes.implicitWidth + 24
    implicitHeight: boxes.implicitHeight + 24
    radius: Theme.shapes.cardRadius
    color: Theme.colors.surfaceContainerLow

    function box(position: int): PinBox {
        switch (position) {
        case 0: return box0
        case 1: return box1
        case 2: return box2
        default: return box3
        }
    }

    function code() {
        let value = ""
        for (let i = 0; i < pin.length; ++i)
            value += pin.box(i).digit
        return value
    }

    // Only ASCII digits, Persian and Arabic-Indic ones converted; anything
    // else dropped.
    function digitsOf(text) {
        return PhoneInputFormatter.format(text).replace(/[^0-9]/g, "")
    }

    function focusBox(position) {
        const target = pin.box(Math.max(0, Math.min(pin.length - 1, position)))
        if (target)
            target.forceActiveFocus()
    }

    function focusFirst() {
        focusBox(0)
    }

    // Writes `digits` into the boxes from `position` on, then moves to the box
    // after the last one written; after the last box the keyboard closes.
    function place(position, digits) {
        let next = position
        for (let i = 0; i < digits.length && next < pin.length; ++i, ++next)
            pin.box(next).setDigit(digits.charAt(i))
        if (next < pin.length) {
            focusBox(next)
        } else {
            focusBox(pin.length - 1)
            Qt.inputMethod.hide()
        }
        report()
    }

    function erase(position) {
        const current = pin.box(position)
        if (current.digit !== "") {
            current.setDigit("")
        } else if (position > 0) {
            pin.box(position - 1).setDigit("")
            focusBox(position - 1)
        }
    }

    // A pasted or input-method text: a whole code fills every box, a shorter
    // run of digits fills from the box it went into.
    function enter(position, text) {
        const digits = digitsOf(text)
        if (digits.length >= pin.length)
            place(0, digits.slice(0, pin.length))
        else if (digits.length > 0)
            place(position, digits)
    }

    function report() {
        const value = code()
        if (value.length === pin.length && value !== pin.lastCode) {
            pin.lastCode = value
            pin.codeEntered(value)
        }
    }

    // Empties every box and goes back to the first.
    function clear() {
        for (let i = 0; i < pin.length; ++i)
            pin.box(i).setDigit("")
        pin.lastCode = ""
        focusFirst()
    }

    Row {
        id: boxes
        anchors.centerIn: parent
        spacing: 10
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        PinBox { id: box0; position: 0 }
        PinBox { id: box1; position: 1 }
        PinBox { id: box2; position: 2 }
        PinBox { id: box3; position: 3 }
    }

    Component.onCompleted: {
        for (let i = 0; i < pin.length; ++i) {
            const each = pin.box(i)
            const position = i
            each.digitTyped.connect(digits => pin.place(position, digits))
            each.textArrived.connect(text => pin.enter(position, text))
            each.backspacePressed.connect(() => pin.erase(position))
            each.stepRequested.connect(step => pin.focusBox(position + step))
            each.enterPressed.connect(pin.submitted)
        }
    }

    // One digit's box. Keys are handled here rather than by the text field,
    // so a filled box takes a new digit instead of refusing it.
    component PinBox: TextField {
        id: box

        property int position
        // The digit the box holds, "" when empty.
        property string digit: ""
        readonly property bool popping: pop.running

        signal digitTyped(string digits)
        signal textArrived(string text)
        signal backspacePressed()
        signal stepRequested(int step)
        signal enterPressed()

        function setDigit(value) {
            digit = value
            text = value
            if (value !== "")
                pop.restart()
        }

        objectName: "pinBox" + position
        width: 70
        height: 70
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        font.pixelSize: 20
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhPreferNumbers
        // The focused box's border shows where the next digit goes.
        cursorDelegate: Component { Item {} }
        Accessible.name: I18n.t("signin.codeDigit", { "position": position + 1 })
        background: Rectangle {
            radius: 8
            color: Theme.colors.surfaceContainer
            border.width: box.activeFocus ? 2 : 1
            border.color: box.activeFocus ? Theme.colors.primary : "lightgrey"
        }

        NumberAnimation {
            id: pop
            target: box
            property: "scale"
            from: 0.8
            to: 1
            duration: 180
            easing.type: Easing.InQuad
        }

        Keys.onPressed: event => {
            const digits = PhoneInputFormatter.format(event.text).replace(/[^0-9]/g, "")
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                box.enterPressed()
            } else if (event.key === Qt.Key_Backspace) {
                box.backspacePressed()
            } else if (event.key === Qt.Key_Delete) {
                box.setDigit("")
            } else if (event.key === Qt.Key_Left) {
                box.stepRequested(-1)
            } else if (event.key === Qt.Key_Right) {
                box.stepRequested(1)
            } else if (event.text.length === 1 && digits.length === 1) {
                box.digitTyped(digits)
            } else if (event.text.length > 0 && event.text.charCodeAt(0) >= 32
                       && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
                // Any other printable key: not part of a code.
            } else {
                // Shortcuts (paste among them) and focus keys go to the field.
                return
            }
            event.accepted = true
        }

        // Pasted text and text from an input method arrive here; the box
        // shows only what the code field placed in it.
        onTextEdited: {
            const typed = text
            text = box.digit
            box.textArrived(typed.length > 1 && box.digit !== "" && typed.startsWith(box.digit)
                            ? typed.slice(box.digit.length) : typed)
        }
    }
}
