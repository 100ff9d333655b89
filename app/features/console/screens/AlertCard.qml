pragma ComponentBehavior: Bound

import QtQuick
import Exam.Core
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// One alert: its type, details and severity; expanded, its evidence
// pictures and videos and, until a proctor acknowledges it, the buttons.
Column {
    id: card

    required property int index
    required property string key
    required property string title
    required property string details
    required property string severity
    required property bool acknowledged
    required property int count
    required property list<string> pictureIds
    required property list<string> videoIds
    required property bool hasVideoList

    property bool expanded: false

    signal acknowledge(string reportId)

    readonly property color severityColour: severity === "CRITICAL" ? Theme.featureColors.redColor
                                          : severity === "HIGH" ? Theme.featureColors.orangeColor
                                          : severity === "MEDIUM" ? "#fbc02d"
                                          : Theme.colors.onPrimaryContainer

    ItemDelegate {
        id: header
        objectName: "alertCard" + card.index
        width: card.width
        Accessible.name: card.title
        onClicked: card.expanded = !card.expanded
        contentItem: RowLayout {
            spacing: 12
            Item {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    color: Theme.colors.primaryContainer
                    Icon {
                        anchors.centerIn: parent
                        name: card.acknowledged ? "check" : "warning"
                        size: 22
                        color: card.acknowledged ? Theme.featureColors.greenColor : card.severityColour
                    }
                }
                Rectangle {
                    visible: card.count > 0
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: 20
                    height: 20
                    radius: 10
                    color: Theme.colors.surface
                    Label {
                        anchors.centerIn: parent
                        text: I18n.number(card.count)
                        font.pixelSize: 12
                        font.bold: true
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "alertTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.bold: true
                }
                Label {
                    Layout.fillWidth: true
                    text: card.details
                    textFormat: Text.PlainText
                    maximumLineCount: 3
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: Theme.colors.onSurfaceVariant
                }
            }
            Icon {
                objectName: "alertAcknowledged"
                visible: card.acknowledged
                name: "check_circle"
                size: 20
                color: Theme.featureColors.greenColor
            }
        }
    }

    // The evidence is built only while the card is open, so closed cards
    // fetch no pictures or videos.
    ColumnLayout {
        width: card.width
        visible: card.expanded
        spacing: 8

        GridLayout {
            visible: card.pictureIds.length > 0
            Layout.fillWidth: true
            Layout.margins: 8
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: card.expanded ? card.pictureIds : []
                Item {
                    id: cell
                    required property string modelData
                    Layout.preferredWidth: (card.width - 32) / 3
                    Layout.preferredHeight: Layout.preferredWidth
                    StoredPicture {
                        objectName: "evidencePicture"
                        anchors.fill: parent
                        attachmentId: cell.modelData
                    }
                }
            }
        }

        GridLayout {
            visible: card.hasVideoList
            Layout.fillWidth: true
            Layout.margins: 8
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: card.expanded ? card.videoIds : []
                Item {
                    id: videoCell
                    required property string modelData
                    Layout.preferredWidth: (card.width - 32) / 3
                    Layout.preferredHeight: Layout.preferredWidth
                    Frame {
                        anchors.fill: parent
                        visible: videoCell.modelData === ""
                        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                    }
                    Repeater {
                        model: videoCell.modelData === "" ? 0 : 1
                        VideoCard {
                            width: videoCell.width
                            height: videoCell.height
                            videoId: videoCell.modelData
                        }
                    }
                }
            }
        }

        RowLayout {
            visible: !card.acknowledged
            Layout.fillWidth: true
            Layout.preferredHeight: 55
            Layout.margins: 8
            spacing: 8
            Button {
                id: acknowledgeButton
                objectName: "acknowledgeButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                highlighted: true
                text: I18n.t("console.acknowledged")
                contentItem: IconText {
                    iconName: "check"
                    text: acknowledgeButton.text
                    font: acknowledgeButton.font
                    color: Theme.colors.onPrimary
                }
                onClicked: card.acknowledge(card.key)
            }
            Button {
                id: dismissButton
                objectName: "dismissButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                flat: true
                text: I18n.t("console.dismiss")
                contentItem: IconText {
                    iconName: "close"
                    text: dismissButton.text
                    font: dismissButton.font
                    color: Theme.colors.primary
                }
                background: Rectangle {
                    implicitHeight: 40
                    radius: height / 2
                    color: dismissButton.down ? Theme.colors.surfaceContainerHigh : "transparent"
                    border.width: 1
                    border.color: Theme.colors.outline
                }
            }
        }
    }
}
