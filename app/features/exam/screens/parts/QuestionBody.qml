pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam
import Exam.Util

// The shown question, its four option tiles and the navigation buttons.
// From the keyboard the options are one stop of the Tab chain, as radio
// buttons are: the arrow keys move through them and choose (wrapping; left
// and right follow the reading direction), Space chooses the one marked.
// The group, not a tile, holds the focus: the tiles are made again for each
// question, and tiles that had held the focus when they (or the page, or the
// window) went made Qt Quick's layouts lay out items already destroyed.
ColumnLayout {
    id: body
    required property QuestionPager session
    property bool raisedQuestion: false
    property bool gapAlways: false
    signal submitRequested()
    spacing: 12

    // A button pressed from the keyboard hands the focus to the new
    // question's options; "next" would be disabled under it until one is
    // chosen.
    function move(button: Button, forward: bool) {
        const fromKeyboard = button.visualFocus
        if (forward)
            body.session.nextQuestion()
        else
            body.session.previousQuestion()
        if (fromKeyboard)
            options.forceActiveFocus(Qt.TabFocusReason)
    }

    Frame {
        Layout.fillWidth: true
        background: Rectangle { color: body.raisedQuestion ? Theme.colors.surfaceContainerHigh : "transparent"; radius: 12 }
        Label {
            objectName: "questionText"
            width: parent.width
            text: body.session ? body.session.questionText : ""
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Control {
        id: options
        objectName: "options"
        Layout.fillWidth: true
        padding: 0
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.List

        readonly property int count: body.session ? body.session.options.length : 0
        // The option the keys act on: the chosen one, the first while none is.
        readonly property int current: body.session && body.session.selected >= 0 ? body.session.selected : 0

        function choose(index: int) {
            if (options.count > 0)
                body.session.selectAnswer((index + options.count) % options.count)
        }
        Keys.onUpPressed: options.choose(options.current - 1)
        Keys.onDownPressed: options.choose(options.current + 1)
        Keys.onLeftPressed: options.choose(options.current + (options.mirrored ? 1 : -1))
        Keys.onRightPressed: options.choose(options.current + (options.mirrored ? -1 : 1))
        Keys.onSpacePressed: options.choose(options.current)

        // Given by id rather than declared in place: the tiles' ids would
        // make the deferred content item's assignment immediate.
        contentItem: tiles
        ColumnLayout {
            id: tiles
            spacing: body.spacing
            Repeater {
                model: body.session ? body.session.options : []
                delegate: ItemDelegate {
                    id: tile
                    required property string modelData
                    required property int index
                    readonly property bool chosen: body.session.selected === tile.index
                    objectName: "option" + index
                    Layout.fillWidth: true
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.RadioButton
                    Accessible.checkable: true
                    Accessible.checked: tile.chosen
                    background: Rectangle {
                        radius: 10
                        color: tile.chosen ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.1) : "transparent"
                        border.color: tile.chosen ? Theme.colors.primary : Theme.colors.outlineVariant
                    }
                    contentItem: RowLayout {
                        Rectangle {
                            width: 32; height: 32; radius: 16
                            color: tile.chosen ? Theme.colors.primary : "#dddddd"
                            Label {
                                anchors.centerIn: parent
                                text: String.fromCharCode(65 + tile.index)
                                color: tile.chosen ? "white" : "black"
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: tile.modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.bold: tile.chosen
                            color: tile.chosen ? Theme.colors.primary : Theme.colors.onSurface
                        }
                    }
                    // The group takes the focus without its ring: the arrows go on
                    // from the option clicked.
                    onClicked: {
                        body.session.selectAnswer(tile.index)
                        options.forceActiveFocus(Qt.MouseFocusReason)
                    }
                    FocusRing {
                        parent: tile.background
                        shown: options.visualFocus && tile.index === options.current
                    }
                }
            }
        }
    }

    // The buttons share the row's width: "previous" outlined, "next" or
    // "submit" filled.
    RowLayout {
        objectName: "questionButtons"
        Layout.fillWidth: true
        spacing: 0
        OutlineButton {
            id: previousButton
            objectName: "previousButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            visible: !!body.session && !body.session.isFirst
            text: "قبلی"
            iconName: "arrow_back"
            mirrorIcon: true
            onClicked: body.move(previousButton, false)
        }
        Item {
            objectName: "previousGap"
            visible: !!body.session && !body.session.isFirst && (body.gapAlways || !body.session.isLast)
            Layout.preferredWidth: 16
        }
        FillButton {
            id: nextButton
            objectName: "nextButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            visible: !!body.session && !body.session.isLast
            enabled: !!body.session && body.session.answered
            text: "بعدی"
            contentItem: IconText {
                iconName: "arrow_forward"
                mirrorIcon: true
                iconAfter: true
                text: nextButton.text
                font: nextButton.font
                color: nextButton.enabled ? Theme.colors.onPrimary : Theme.colors.onSurface
            }
            onClicked: body.move(nextButton, true)
        }
        FillButton {
            id: submitButton
            objectName: "submitButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            visible: !!body.session && body.session.isLast && body.session.count > 0
            enabled: !!body.session && body.session.answered
            text: "ثبت"
            fillColor: "#2e7d32"
            contentItem: IconText {
                iconName: "check"
                text: submitButton.text
                font: submitButton.font
                color: submitButton.enabled ? "white" : Theme.colors.onSurface
            }
            onClicked: body.submitRequested()
        }
    }
}
