pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Assistant

// The input strip under the chat: the pending uploads, the attachment
// button, the text (Enter breaks the line, Shift+Enter sends) and the send
// button. Nothing is sent while an upload of the conversation runs. It
// lies over the end of the message list (`behind`, a sibling under it),
// whose messages show through it blurred; it grows into place when shown.
Item {
    id: root

    property AssistantChatModel chat
    property Item behind
    // How much smaller the blurred copy of what lies behind is drawn before
    // it is stretched back: the larger, the softer.
    readonly property int blurScale: 12

    implicitHeight: column.implicitHeight + 16
    clip: true

    function send() {
        if (root.chat.submit(field.text))
            field.clear()
    }

    // The blur: the part of `behind` under the strip, drawn at full size
    // with mipmaps, then shrunk (the mipmaps average it) and stretched back
    // smooth. Both passes are layers, not shaders; without a graphics API
    // (the software back end) the strip keeps its translucent colour alone.
    ShaderEffectSource {
        id: sharp
        width: root.width
        height: root.height
        visible: blur.visible
        sourceItem: root.behind
        sourceRect: root.behind ? Qt.rect(root.x - root.behind.x, root.y - root.behind.y, root.width, root.height)
                                : Qt.rect(0, 0, 0, 0)
        mipmap: true
        smooth: true
    }
    ShaderEffectSource {
        id: blur
        objectName: "composerBlur"
        anchors.fill: parent
        visible: root.behind !== null && root.GraphicsInfo.api !== GraphicsInfo.Software
        sourceItem: sharp
        hideSource: true
        textureSize.width: Math.max(1, Math.round(root.width / root.blurScale))
        textureSize.height: Math.max(1, Math.round(root.height / root.blurScale))
        smooth: true
    }
    Rectangle {
        objectName: "composerBackground"
        anchors.fill: parent
        color: Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g, Theme.colors.surface.b, 150 / 255)
    }

    // Shown, the attachment button grows from 80 % and the text field from
    // nothing, while both fade in.
    ParallelAnimation {
        id: appear
        objectName: "composerAppear"
        running: true
        NumberAnimation { target: attach; property: "scale"; from: 0.8; to: 1; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { target: fieldBox; property: "scale"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { target: attach; property: "opacity"; from: 0; to: 1; duration: 150 }
        NumberAnimation { target: fieldBox; property: "opacity"; from: 0; to: 1; duration: 150 }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        ListView {
            id: strip
            objectName: "attachmentStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: count > 0 ? 100 : 0
            visible: count > 0
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: root.chat.attachments
            delegate: Rectangle {
                id: card
                required property string taskId
                required property string fileName
                required property url source
                required property string status
                width: 100
                height: 100
                radius: Theme.shapes.cardRadius
                color: Theme.colors.surfaceContainerHigh
                clip: true
                Image {
                    id: preview
                    anchors.fill: parent
                    source: card.source
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    sourceSize.width: 200
                }
                Icon { anchors.centerIn: parent; visible: preview.status === Image.Error; name: "broken_image" }
                IconButton {
                    objectName: "attachmentClose"
                    anchors.centerIn: parent
                    visible: card.status !== "success"
                    iconName: "close"
                    Accessible.name: I18n.t("assistant.removeAttachment")
                    onClicked: root.chat.removeAttachment(card.taskId, card.fileName)
                }
                Icon {
                    anchors.centerIn: parent
                    visible: card.status === "success"
                    name: "check_circle"
                    color: Theme.colors.primary
                }
                Icon {
                    objectName: "attachmentError"
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: card.status === "error"
                    name: "error"
                    color: Theme.colors.error
                }
                IconButton {
                    objectName: "attachmentDelete"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    visible: card.status === "success"
                    iconName: "delete"
                    iconColor: Theme.colors.error
                    Accessible.name: I18n.t("assistant.removeAttachment")
                    onClicked: root.chat.removeAttachment(card.taskId, card.fileName)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            IconButton {
                id: attach
                objectName: "attachButton"
                iconName: "attach_file"
                rotation: 0
                Accessible.name: I18n.t("assistant.attach")
                onClicked: {
                    turn.restart()
                    root.chat.addAttachment()
                }
                SequentialAnimation {
                    id: turn
                    NumberAnimation { target: attach; property: "rotation"; to: 90; duration: 300; easing.type: Easing.InOutQuad }
                    NumberAnimation { target: attach; property: "rotation"; to: 0; duration: 300; easing.type: Easing.InOutQuad }
                }
            }

            ScrollView {
                id: fieldBox
                objectName: "messageFieldBox"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(field.implicitHeight, 72)
                TextArea {
                    id: field
                    objectName: "messageField"
                    placeholderText: "Type a message..."
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    Accessible.name: I18n.t("assistant.message")
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Return && (event.modifiers & Qt.ShiftModifier) && !event.isAutoRepeat) {
                            root.send()
                            event.accepted = true
                        }
                    }
                }
            }

            IconButton {
                id: sendButton
                objectName: "sendButton"
                iconName: "arrow_upward"
                filled: true
                // The arrow slides in from a little to the left when shown.
                NumberAnimation on iconShift {
                    objectName: "sendIconSlide"
                    from: -10
                    to: 0
                    duration: 100
                }
                enabled: !root.chat.uploading && root.chat.canSend(field.text)
                Accessible.name: I18n.t("assistant.send")
                onClicked: root.send()
            }
        }
    }
}
