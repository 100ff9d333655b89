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
        let text = ""
        for (let i = 0; i < repeater.count; ++i)
            text += repeater.itemAt(i).text
        return text
    }

    Row {
        id: boxes
        anchors.centerIn: parent
        spacing: 10
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        Repeater {
            id: repeater
            model: 4
            TextField {
                id: box
                required property int index
                objectName: "pinBox" + index
                width: 70
                height: 70
                horizontalAlignment: TextInput.AlignHCenter
                font.pixelSize: 20
                maximumLength: 1
                inputMethodHints: Qt.ImhDigitsOnly
                Accessible.name: "pin " + (index + 1)
                background: Rectangle {
                    radius: 8
                    color: Theme.colors.surfaceContainer
                    border.width: box.activeFocus ? 2 : 1
                    border.color: box.activeFocus ? Theme.colors.primary : "lightgrey"
                }
                scale: 1
                Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.InQuad } }
                onTextEdited: {
                    // Persian and Arabic-Indic digits count; anything else is dropped.
                    const normalised = PhoneInputFormatter.format(text).replace(/[^0-9]/g, "")
                    if (normalised !== text)
                        text = normalised
                    if (text.length === 0)
                        return
                    scale = 1.1
                    scale = 1
                    if (index < 3) {
                        repeater.itemAt(index + 1).forceActiveFocus()
                        return
                    }
                    const value = pin.code()
                    if (value.length === 4) {
                        pin.codeEntered(value)
                        focus = false
                        Qt.inputMethod.hide()
                    }
                }
            }
        }
    }
}
