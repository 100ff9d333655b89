pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Exam.Exam
import Exam.Util

// The shown question, its four option tiles and the navigation buttons.
ColumnLayout {
    id: body
    required property QuestionPager session
    property bool raisedQuestion: false
    property bool gapAlways: false
    signal submitRequested()
    spacing: 12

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

    Repeater {
        model: body.session ? body.session.options : []
        delegate: ItemDelegate {
            id: tile
            required property string modelData
            required property int index
            readonly property bool chosen: body.session.selected === tile.index
            objectName: "option" + index
            Layout.fillWidth: true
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
            onClicked: body.session.selectAnswer(tile.index)
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Button {
            id: previousButton
            objectName: "previousButton"
            visible: !!body.session && !body.session.isFirst
            text: "قبلی"
            flat: true
            contentItem: IconText {
                iconName: "arrow_back"
                mirrorIcon: true
                text: previousButton.text
                font: previousButton.font
                color: Theme.colors.primary
            }
            onClicked: body.session.previousQuestion()
        }
        Item {
            visible: !!body.session && !body.session.isFirst && (body.gapAlways || !body.session.isLast)
            implicitWidth: 16
        }
        Item { Layout.fillWidth: true }
        Button {
            id: nextButton
            objectName: "nextButton"
            visible: !!body.session && !body.session.isLast
            enabled: !!body.session && body.session.answered
            highlighted: true
            text: "بعدی"
            contentItem: IconText {
                iconName: "arrow_forward"
                mirrorIcon: true
                iconAfter: true
                text: nextButton.text
                font: nextButton.font
                color: nextButton.enabled ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
            }
            onClicked: body.session.nextQuestion()
        }
        Button {
            id: submitButton
            objectName: "submitButton"
            visible: !!body.session && body.session.isLast && body.session.count > 0
            enabled: !!body.session && body.session.answered
            text: "ثبت"
            highlighted: true
            M.Material.accent: "#2e7d32"
            contentItem: IconText {
                iconName: "check"
                text: submitButton.text
                font: submitButton.font
                color: submitButton.enabled ? "white" : Theme.colors.onSurfaceVariant
            }
            onClicked: body.submitRequested()
        }
    }
}
