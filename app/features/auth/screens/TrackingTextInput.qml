import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Util

// A validated text field. Persian and Arabic-Indic digits become ASCII
// digits as they are typed.
Column {
    id: input

    property string hint
    property string initialText
    property bool numeric: false
    property bool phone: false
    property bool obscured: false
    // The error key for the current text, or "" when it is valid; shown
    // when validate() runs.
    property string validationError
    property Item focusTarget: null
    property string errorKey
    property alias field: textField
    readonly property string text: textField.text

    signal accepted()
    // The user changed the text (after the digits were normalised).
    signal edited(string text)

    spacing: 4

    function validate() {
        errorKey = validationError
        return errorKey === ""
    }

    TextField {
        id: textField
        width: parent.width
        text: input.initialText
        placeholderText: input.hint
        // Set explicitly so that the layout mirroring applies: left to right
        // it is the left edge, right to left the right one, digits included
        // (left implicit, the alignment would follow each text's own
        // direction and put digits on the left of a right-to-left form).
        horizontalAlignment: TextInput.AlignLeft
        enabled: input.enabled
        // `error` is the style's (app/style/TextField.qml), which outlines a
        // field in error; qmllint checks against the plain control.
        // qmllint disable type
        error: input.errorKey !== ""
        // qmllint enable type
        echoMode: input.obscured ? TextInput.Password : TextInput.Normal
        inputMethodHints: input.numeric ? Qt.ImhDigitsOnly : input.phone ? Qt.ImhDialableCharactersOnly : Qt.ImhNone
        font.family: Theme.textFontFamily
        font.pixelSize: Theme.typography.bodyLarge
        Accessible.name: input.hint
        onTextEdited: {
            const normalised = PhoneInputFormatter.format(text)
            if (normalised !== text) {
                const caret = cursorPosition
                text = normalised
                cursorPosition = caret
            }
            input.edited(text)
        }
        onAccepted: {
            input.accepted()
            if (input.focusTarget)
                input.focusTarget.forceActiveFocus()
            else
                nextItemInFocusChain().forceActiveFocus()
        }
    }
    Text {
        objectName: "fieldError"
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        visible: input.errorKey !== ""
        text: input.errorKey === "" ? "" : I18n.t(input.errorKey)
        textFormat: Text.PlainText
        color: Theme.colors.error
        font.family: Theme.textFontFamily
        font.pixelSize: Theme.typography.bodySmall
    }
}
