pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Assistant

// The input strip under the chat: the pending uploads, the attachment
// button, the text (Enter breaks the line, Shift+Enter sends) and the send
// button. Nothing is sent while an upload of the conversation runs.
Rectangle {
    id: root

    property AssistantChatModel chat

    implicitHeight: column.implicitHeight + 16
    color: Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g, Theme.colors.surface.b, 150 / 255)

    function send() {
        if (root.chat.submit(field.text))
            field.clear()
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
                objectName: "sendButton"
                iconName: "arrow_upward"
                filled: true
                enabled: !root.chat.uploading && root.chat.canSend(field.text)
                Accessible.name: I18n.t("assistant.send")
                onClicked: root.send()
            }
        }
    }
}
