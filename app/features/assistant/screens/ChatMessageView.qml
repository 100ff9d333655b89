import QtQuick
import QtQuick.Controls
import Exam.Util
import Exam.Assistant

// One message of the chat: the user's at the end of the line in a bubble,
// the assistant's finished answers on a card with a gradient border, an
// answer still arriving with its cursor, and attachment messages as a stack
// of pictures. Every text is shown as plain text.
Item {
    id: view

    required property string messageId
    required property bool sentByMe
    required property string kind
    required property string text
    required property string streamStatus
    required property var attachmentIds
    property AssistantChatModel chat

    readonly property bool finishedAnswer: !sentByMe && kind === "text"
    readonly property real maxBubbleWidth: Math.min(width * 0.8, 640)

    implicitHeight: kind === "file" ? files.height : bubble.height

    Rectangle {
        id: bubble
        visible: view.kind !== "file"
        x: view.sentByMe ? view.width - width : 0
        width: Math.min(view.maxBubbleWidth, body.implicitWidth + 24)
        height: body.implicitHeight + 20
        radius: Theme.shapes.cardRadius
        color: view.sentByMe ? Theme.colors.primaryContainer : Theme.colors.surfaceContainerHigh
        border.width: view.finishedAnswer ? 2 : 0
        border.color: Theme.colors.tertiary

        Label {
            id: body
            objectName: "messageText"
            anchors.fill: parent
            anchors.margins: 10
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: view.finishedAnswer ? Text.AlignRight : Text.AlignLeft
            font.pixelSize: view.finishedAnswer ? 16 : Theme.typography.bodyMedium
            color: view.sentByMe ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
            text: view.kind !== "stream" ? view.text
                  : view.streamStatus === "streaming" ? view.text + " _" : "Thinking..."
        }
    }

    FileMessageView {
        id: files
        visible: view.kind === "file"
        x: view.sentByMe ? view.width - width : 0
        ids: view.kind === "file" ? view.attachmentIds : []
        chat: view.chat
    }
}
