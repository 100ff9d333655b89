pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Exam.Util
import Exam.Assistant

// The pictures of an attachment message as a stack of cards: a vertical
// swipe brings the next card up over the one before, which shrinks a little
// for every card that passed it.
Item {
    id: root

    property var ids: []
    property AssistantChatModel chat

    readonly property real space: 180
    readonly property real offset: 20
    // The page the swipe has reached, fractional while moving.
    readonly property real page: pager.height > 0 ? pager.contentY / pager.height : 0

    width: ids.length > 0 ? 200 : 180
    height: width

    Rectangle {
        objectName: "emptyFileMessage"
        visible: root.ids.length === 0
        anchors.fill: parent
        radius: Theme.shapes.cardRadius
        color: Theme.colors.surfaceContainerHighest
        Icon { anchors.centerIn: parent; name: "insert_drive_file"; size: 48 }
    }

    Item {
        anchors.fill: parent
        clip: true
        visible: root.ids.length > 0

        Repeater {
            model: root.ids.length
            delegate: Rectangle {
                id: card
                required property int index
                readonly property real position: root.page < index
                                                 ? (root.page - index) * root.space - root.offset : -root.offset
                objectName: "fileCard" + index
                x: (root.width - width) / 2
                y: -position + root.offset * index
                z: index
                width: 180
                height: 180
                scale: index < root.page ? 0.95 + (1 + index - root.page) * 0.05 : 1
                radius: Theme.shapes.cardRadius
                color: Theme.colors.surfaceContainerHigh
                clip: true

                Image {
                    id: picture
                    objectName: "fileCardPicture"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    source: root.chat ? root.chat.attachmentImageUrl(root.ids[card.index]) : ""
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    running: picture.status === Image.Loading
                    visible: running
                }
                Icon {
                    objectName: "fileCardError"
                    anchors.centerIn: parent
                    visible: picture.status === Image.Error
                    name: "error"
                    size: 32
                }
            }
        }
    }

    // Turns vertical drags into pages; the cards follow its position.
    ListView {
        id: pager
        objectName: "filePager"
        anchors.fill: parent
        visible: root.ids.length > 0
        model: root.ids.length
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        delegate: Item { width: pager.width; height: pager.height }
    }
}
