pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Exam.Util

// The empty chat: the greeting typed out once, then, a second after it is
// complete, the suggestions rising into place one after another.
Column {
    id: root

    property string greeting
    property var suggestions: []
    // The greeting being typed: one that changes (the bots arrive after the
    // screen opens) is typed again from its start.
    property string typedText
    property int typed: 0
    property bool suggestionsShown: false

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
        delegate: Frame {
            id: card
            required property string modelData
            required property int index
            x: (cards.width - width) / 2
            width: Math.min(cards.width, 350)
            opacity: 0
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: Theme.typography.bodyLarge
                text: card.modelData
            }
            transform: Translate { id: rise; y: 50 }
            ParallelAnimation {
                running: true
                NumberAnimation { target: card; property: "opacity"; to: 1; duration: 200 + 200 * card.index; easing.type: Easing.InOutQuad }
                NumberAnimation { target: rise; property: "y"; to: 0; duration: 200 + 200 * card.index; easing.type: Easing.InOutQuad }
            }
        }
    }
}
