import QtQuick
import QtQuick.Controls
import Exam.Util

// One ticket's subject or one answer to it, as a rounded bubble on the start
// or the end side, at most 30 % of the window wide. Tapping a ticket asks for
// it to be the one answered.
Item {
    id: bubble

    required property string text
    required property bool isTicket
    required property int ticketIndex
    required property bool startSide
    required property bool chosen
    // Whether the ticket is a stop of the keyboard's Tab chain.
    property bool keyboardChoosable: false

    signal choose(int ticketIndex)

    implicitHeight: box.height

    Rectangle {
        id: box
        objectName: bubble.isTicket ? "ticketBubble" : "answerBubble"
        anchors.left: bubble.startSide ? parent.left : undefined
        anchors.right: bubble.startSide ? undefined : parent.right
        width: Math.min(label.implicitWidth, bubble.Window.width * 0.3 - 24) + 24
        height: label.height + 16
        radius: 16
        color: bubble.startSide ? Theme.colors.primary : Theme.colors.surface
        border.width: bubble.chosen ? 2 : 0
        border.color: Theme.colors.tertiary

        Label {
            id: label
            objectName: "bubbleText"
            x: 12
            y: 8
            width: box.width - 24
            text: bubble.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: bubble.startSide ? "white" : "black"
        }

        // A ticket is chosen with a tap, or from the keyboard by those who
        // answer (Tab reaches it, Space or Enter chooses it).
        AbstractButton {
            id: chooser
            objectName: "ticketChooser"
            anchors.fill: parent
            enabled: bubble.isTicket
            focusPolicy: bubble.keyboardChoosable ? Qt.StrongFocus : Qt.NoFocus
            Accessible.name: bubble.text
            background: Item {
                FocusRing {
                    radius: box.radius
                    shown: chooser.visualFocus
                }
            }
            onClicked: bubble.choose(bubble.ticketIndex)
        }
    }
}
