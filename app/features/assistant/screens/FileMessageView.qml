pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Exam.Util
import Exam.Style as S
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
            delegate: Item {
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

                // The card raised off the chat: its shadow is drawn under a
                // copy of its shape, so without shader effects the card
                // keeps its fill and loses only the shadow.
                S.ShadowedBackground {
                    objectName: "fileCardShadow"
                    anchors.fill: parent
                    radius: Theme.shapes.cardRadius
                    color: Theme.colors.surfaceContainerHigh
                    elevation: 10
                }

                Item {
                    anchors.fill: parent
                    clip: true

                    Image {
                        id: picture
                        objectName: "fileCardPicture"
                        anchors.fill: parent
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        source: root.chat ? root.chat.attachmentImageUrl(root.ids[card.index]) : ""
                    }
                }

                // While the picture loads: how much of it has come, as a
                // ring and a percentage, or a spinning indicator while the
                // server has not said how large it is.
                Item {
                    anchors.fill: parent
                    visible: picture.status === Image.Loading
                    BusyIndicator {
                        objectName: "fileCardBusy"
                        anchors.centerIn: parent
                        running: parent.visible && picture.progress <= 0
                        visible: running
                    }
                    Canvas {
                        id: ring
                        objectName: "fileCardProgress"
                        anchors.centerIn: parent
                        width: 64
                        height: 64
                        visible: picture.progress > 0
                        readonly property real value: picture.progress
                        onValueChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            ctx.lineWidth = 4
                            const r = width / 2 - 4
                            ctx.strokeStyle = Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.2)
                            ctx.beginPath()
                            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                            ctx.stroke()
                            ctx.strokeStyle = Theme.colors.primary
                            ctx.beginPath()
                            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + value * 2 * Math.PI)
                            ctx.stroke()
                        }
                        Label {
                            objectName: "fileCardPercent"
                            anchors.centerIn: parent
                            text: root.chat ? root.chat.percentText(picture.progress) : ""
                            font.pixelSize: Theme.typography.labelLarge
                        }
                    }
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
