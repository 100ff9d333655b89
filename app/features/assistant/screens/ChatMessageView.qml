import QtQuick
import Exam.Util
import Exam.Assistant

// One message of the chat: the user's at the end of the line in a bubble,
// the assistant's finished answers on a card in a glowing border whose
// colours run round it, an answer still arriving with its cursor, and
// attachment messages as a stack of pictures. Every text is shown as plain
// text.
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
    readonly property bool streaming: kind === "stream" && streamStatus === "streaming"
    readonly property real maxBubbleWidth: Math.min(width * 0.8, 640)
    // The border of a finished answer, and the glow that spreads outside it.
    readonly property real borderWidth: 2
    readonly property real glowWidth: 4

    implicitHeight: kind === "file" ? files.height : bubble.height + (finishedAnswer ? 2 * glowWidth : 0)

    // The glow and the border are plain gradient rectangles under the card,
    // not an effect: they look the same on every scene back end.
    GlowBorder {
        objectName: "answerGlow"
        visible: view.finishedAnswer
        anchors.fill: bubble
        anchors.margins: -view.glowWidth - view.borderWidth
        radius: bubble.radius + view.glowWidth + view.borderWidth
        opacity: 0.35
    }
    GlowBorder {
        objectName: "answerBorder"
        visible: view.finishedAnswer
        anchors.fill: bubble
        anchors.margins: -view.borderWidth
        radius: bubble.radius + view.borderWidth
    }

    Rectangle {
        id: bubble
        visible: view.kind !== "file"
        x: view.sentByMe ? view.width - width : view.finishedAnswer ? view.glowWidth : 0
        y: view.finishedAnswer ? view.glowWidth : 0
        width: Math.min(view.maxBubbleWidth, body.implicitWidth + (view.streaming ? cursor.implicitWidth : 0) + 24)
        height: body.implicitHeight + 20
        radius: Theme.shapes.cardRadius
        color: view.sentByMe ? Theme.colors.primaryContainer : Theme.colors.surfaceContainerHigh

        // A read-only text edit rather than a label: it tells where its
        // text ends, which is where the cursor of a streaming answer goes.
        TextEdit {
            id: body
            objectName: "messageText"
            // Room for the cursor on the side where the text ends.
            x: 10 + (view.streaming && cursor.endsOnTheLeft ? cursor.implicitWidth : 0)
            y: 10
            width: bubble.width - 20 - (view.streaming ? cursor.implicitWidth : 0)
            height: bubble.height - 20
            readOnly: true
            selectByMouse: false
            activeFocusOnPress: false
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            horizontalAlignment: view.finishedAnswer ? Text.AlignRight : Text.AlignLeft
            font.family: Theme.textFontFamily
            font.pixelSize: view.finishedAnswer ? 16 : Theme.typography.bodyMedium
            color: view.sentByMe ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
            text: view.kind !== "stream" || view.streaming ? view.text : "Thinking..."
        }

        Text {
            id: cursor
            objectName: "streamCursor"
            // Measured again whenever the text or its box changes.
            readonly property rect end: body.width + body.contentHeight >= 0 ? body.positionToRectangle(body.length)
                                                                            : Qt.rect(0, 0, 0, 0)
            readonly property rect start: body.width + body.contentHeight >= 0 ? body.positionToRectangle(0)
                                                                              : Qt.rect(0, 0, 0, 0)
            // A right-to-left line ends on its left: seen on a single line
            // from where it starts; on more lines, from the side the text is
            // aligned to.
            readonly property bool endsOnTheLeft: body.length > 0 && start.y === end.y
                                                  ? start.x > end.x
                                                  : body.effectiveHorizontalAlignment === Text.AlignRight
            visible: view.streaming
            x: body.x + (endsOnTheLeft ? end.x - width : end.x)
            y: body.y + end.y + (end.height - height) / 2
            text: " _"
            textFormat: Text.PlainText
            font: body.font
            color: body.color
            opacity: 0

            // Fades in once, when the answer starts to stream.
            NumberAnimation {
                id: fade
                objectName: "streamCursorFade"
                target: cursor
                property: "opacity"
                from: 0
                to: 1
                duration: 100
            }
            onVisibleChanged: if (visible && opacity === 0) fade.start()
            Component.onCompleted: if (visible) fade.start()
        }
    }

    FileMessageView {
        id: files
        visible: view.kind === "file"
        x: view.sentByMe ? view.width - width : 0
        ids: view.kind === "file" ? view.attachmentIds : []
        chat: view.chat
    }

    // A rounded rectangle filled with the theme's accents in a gradient
    // that turns round and round.
    component GlowBorder: Rectangle {
        id: glow

        // 0..1: how far the colours have run.
        property real phase

        function accent(at) {
            const colours = [Theme.colors.primary, Theme.colors.tertiary, Theme.colors.secondary]
            const t = ((at % 1) + 1) % 1 * colours.length
            const i = Math.floor(t)
            const a = colours[i]
            const b = colours[(i + 1) % colours.length]
            const f = t - i
            return Qt.rgba(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1)
        }

        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: glow.accent(glow.phase) }
            GradientStop { position: 0.5; color: glow.accent(glow.phase + 1 / 3) }
            GradientStop { position: 1; color: glow.accent(glow.phase + 2 / 3) }
        }

        NumberAnimation on phase {
            objectName: "glowRun"
            running: glow.visible
            from: 0
            to: 1
            duration: 3000
            loops: Animation.Infinite
        }
    }
}
