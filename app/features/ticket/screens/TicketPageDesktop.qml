import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Ticket

// The support tickets, in wide and narrow windows alike. Staff pick a user
// on the side and answer that user's tickets; an examinee sees only their
// own tickets with the field to open a new one. Until the signed-in user is
// known the page waits, and says why when loading them failed.
Item {
    id: page
    objectName: "ticketPage"
    property Router router
    readonly property string screenName: "TicketPageDesktop"

    TicketBoardWatch { id: watch }
    readonly property TicketBoard board: watch.notifier
    readonly property bool staff: board !== null && board.isStaff

    Timer { interval: 0; running: true; onTriggered: if (page.board) page.board.loadConversations() }

    LoadFailure {
        objectName: "ticketPageFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        visible: page.board !== null && !page.board.hasUser && page.board.profileError.length > 0
        title: I18n.t("tickets.profileLoadFailed")
        error: page.board ? page.board.profileError : ""
        onRetry: page.board.retry()
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        visible: page.board !== null && page.board.hasUser

        Frame {
            objectName: "ticketUsersCard"
            visible: page.staff
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.maximumWidth: 300
            TicketUsers { anchors.fill: parent }
        }

        Frame {
            objectName: "ticketChatCard"
            Layout.fillHeight: true
            Layout.fillWidth: true

            Icon {
                objectName: "ticketEmptyIcon"
                anchors.centerIn: parent
                visible: page.staff && !page.board.hasSelection
                name: "message"
                size: 64
            }

            // Made when it is first needed and kept while the selection
            // changes.
            Loader {
                anchors.fill: parent
                active: page.board !== null && page.board.hasUser && (!page.staff || page.board.hasSelection)
                source: "TicketChatPage.qml"
            }
        }
    }
}
