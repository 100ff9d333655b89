pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Exam.Util

// The empty chat: the greeting typed out once, then, a second after it is
// complete, the suggestions rising into place one after another; a tapped
// suggestion is sent as the user's message.
Column {
    id: root

    property string greeting
    property var suggestions: []
    // The greeting being typed: one that changes (the bots arrive after the
    // screen opens) is typed again from its start.
    property string typedText
    property int typed: 0
    property bool suggestionsShown: false

    // Whether the conversation takes a message now (it has its bot, no
    // upload runs); until then the cards are shown disabled, as the
    // composer's send button is, rather than taking a tap that sends nothing.
    property bool sendable: true
    // A suggestion card was tapped.
    signal chosen(string text)

    spacing: 16

    onGreetingChanged: {
        typedText = greeting
        typed = 0
        suggestionsShown = false
        pause.stop()
    }
    Component.onCompleted: typedText = greeting

    Timer {
        // One character every 50 ms, then a short hold.
        interval: 50
        repeat: true
        running: root.visible && root.typed < root.typedText.length + 8
        onTriggered: root.typed += 1
        onRunningChanged: if (!running && root.typed > 0) pause.start()
    }
    Timer {
        id: pause
        interval: 1000
        onTriggered: root.suggestionsShown = true
    }

    Label {
        objectName: "assistantGreeting"
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.pixelSize: Theme.typography.titleLarge
        text: root.typedText.substring(0, root.typed)
    }

    ListView {
        id: cards
        objectName: "assistantSuggestions"
        width: root.width
        height: contentHeight
        interactive: false
        spacing: 8
        visible: root.suggestionsShown
        model: root.suggestionsShown ? root.suggestions : []
        // A card sends its text as the user's message, as the composer would.
        delegate: ItemDelegate {
            id: card
            required property string modelData
            required property int index
            objectName: "assistantSuggestionCard" + index
            x: (cards.width - width) / 2
            width: Math.min(cards.width, 350)
            opacity: 0
            padding: 12
            // Reached with Tab; a tap leaves the keyboard in the composer.
            focusPolicy: Qt.TabFocus
            enabled: root.sendable
            Accessible.name: modelData
            background: Rectangle {
                radius: Theme.shapes.cardRadius
                color: card.down || card.hovered ? Theme.colors.surfaceContainer : Theme.colors.surfaceContainerLowest
                border.width: card.visualFocus ? 2 : 0
                border.color: Theme.colors.primary
            }
            contentItem: Label {
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: Theme.typography.bodyLarge
                opacity: card.enabled ? 1 : 0.5
                text: card.modelData
            }
            onClicked: root.chosen(card.modelData)
            transform: Translate { id: rise; y: 50 }
            ParallelAnimation {
                running: true
                NumberAnimation { target: card; property: "opacity"; to: 1; duration: 200 + 200 * card.index; easing.type: Easing.InOutQuad }
                NumberAnimation { target: rise; property: "y"; to: 0; duration: 200 + 200 * card.index; easing.type: Easing.InOutQuad }
            }
        }
    }
}
