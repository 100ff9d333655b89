pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Ticket

// The users who have ticket conversations, one card each: the name and the
// title of their conversation's ticket.
Item {
    id: users

    TicketBoardWatch { id: watch }
    readonly property TicketBoard board: watch.notifier

    LoadFailure {
        id: failure
        objectName: "ticketUsersFailure"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: !!users.board && users.board.conversationsError.length > 0
        title: I18n.t("tickets.conversationsLoadFailed")
        error: users.board ? users.board.conversationsError : ""
        onRetry: users.board.retry()
    }

    ListView {
        id: list
        objectName: "ticketUsers"
        anchors.fill: parent
        anchors.topMargin: failure.visible ? failure.height + 8 : 0
        clip: true
        spacing: 8
        model: users.board ? users.board.users : null

        delegate: ItemDelegate {
            id: card
            required property int userIndex
            required property string fullName
            required property string subtitle
            required property bool selected

            objectName: "ticketUser" + userIndex
            width: ListView.view.width
            highlighted: selected
            Accessible.name: fullName
            background: Rectangle {
                radius: Theme.shapes.cardRadius
                color: card.selected ? Theme.colors.secondaryContainer : Theme.colors.surfaceContainer
            }
            contentItem: ColumnLayout {
                spacing: 4
                Label {
                    objectName: "ticketUserName"
                    Layout.fillWidth: true
                    text: card.fullName
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "ticketUserSubtitle"
                    Layout.fillWidth: true
                    text: card.subtitle
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.colors.onSurfaceVariant
                }
            }
            onClicked: if (users.board) users.board.selectUser(userIndex)
        }
    }
}
