pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Ticket

// The tickets shown, from the bottom up, over the message field: staff
// answer the chosen ticket, an examinee opens a new ticket. A failed send
// keeps the text in the field and says why.
ColumnLayout {
    id: pane
    objectName: "ticketChatPage"
    spacing: 8

    TicketBoardWatch { id: watch }
    readonly property TicketBoard board: watch.notifier
    readonly property int side: board !== null && board.alignStart ? Qt.AlignLeft : Qt.AlignRight

    Timer { interval: 0; running: true; onTriggered: if (pane.board) pane.board.loadTickets() }

    function send() {
        if (pane.board)
            pane.board.send(field.text)
    }

    Connections {
        target: pane.board
        function onSent() { field.clear() }
        function onSendFailed(text: string) { sendFailure.show(text) }
    }

    SnackBar {
        id: sendFailure
        objectName: "ticketSendFailure"
        title: I18n.t("tickets.sendFailed")
        error: true
    }

    LoadFailure {
        objectName: "ticketMessagesFailure"
        Layout.fillWidth: true
        visible: !!pane.board && pane.board.ticketsError.length > 0
        title: I18n.t("tickets.ticketsLoadFailed")
        error: pane.board ? pane.board.ticketsError : ""
        onRetry: pane.board.retry()
    }

    ListView {
        objectName: "ticketMessages"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.alignment: pane.side
        clip: true
        spacing: 8
        verticalLayoutDirection: ListView.BottomToTop
        model: pane.board ? pane.board.messages : null

        delegate: TicketBubble {
            width: ListView.view.width
            keyboardChoosable: pane.board !== null && pane.board.isStaff
            onChoose: index => { if (pane.board) pane.board.chooseTicket(index) }
        }
    }

    Label {
        objectName: "ticketReplyTo"
        Layout.fillWidth: true
        Layout.alignment: pane.side
        visible: pane.board !== null && pane.board.replySubject.length > 0
        text: pane.board ? I18n.t("tickets.replyTo", { subject: pane.board.replySubject }) : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.colors.onSurfaceVariant
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 60
        Layout.alignment: pane.side
        spacing: 8

        TextField {
            id: field
            objectName: "ticketMessageField"
            Layout.fillWidth: true
            placeholderText: I18n.t("tickets.messageHint")
            Accessible.name: placeholderText
            // Enter sends, as the send button does.
            onAccepted: pane.send()
        }

        IconButton {
            id: sendButton
            objectName: "ticketSendButton"
            filled: true
            iconName: "send"
            mirrorInRtl: true
            background: Rectangle {
                implicitWidth: 48
                implicitHeight: 48
                radius: width / 2
                color: Theme.colors.primary
                opacity: sendButton.down ? 0.85 : 1
            }
            Accessible.name: I18n.t("tickets.send")
            onClicked: pane.send()
        }
    }
}
