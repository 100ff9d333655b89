import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util

// The card around a wide-window page: an optional back button, the title
// and subtitle centred between two equal ends, and the content with its
// inner margin (80 on every side unless given).
Frame {
    id: card

    property Router router
    property bool showBack: false
    property string title: ""
    property string subtitle: ""
    property real innerMargin: 80
    default property alias content: contentArea.data

    padding: 20
    background: Rectangle {
        color: Theme.colors.surfaceContainerLowest
        radius: Theme.shapes.cardRadius
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            Layout.fillWidth: true

            IconButton {
                objectName: "screenCardBack"
                visible: card.showBack
                iconName: "arrow_back"
                mirrorInRtl: true
                Accessible.name: I18n.t("ui.back")
                onClicked: if (card.router) card.router.pop()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "screenCardTitle"
                    Layout.fillWidth: true
                    visible: card.title.length > 0
                    text: card.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    // A long title in a narrow card stays between the ends.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: Theme.typography.titleLarge
                }
                Label {
                    objectName: "screenCardSubtitle"
                    Layout.fillWidth: true
                    visible: card.subtitle.length > 0
                    text: card.subtitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.typography.titleMedium
                }
            }
            // Invisible twin of the back button: keeps the titles centred
            // and goes back as well.
            IconButton {
                objectName: "screenCardBackEnd"
                visible: card.showBack
                opacity: 0
                iconName: "arrow_back"
                Accessible.name: I18n.t("ui.back")
                onClicked: if (card.router) card.router.pop()
            }
        }

        Item {
            id: contentArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: card.innerMargin
        }
    }
}
