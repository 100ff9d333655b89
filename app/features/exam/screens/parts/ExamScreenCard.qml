import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util

// The page card of the exam screens: an optional back button, a title and
// a subtitle above the content.
Pane {
    id: card
    property Router router
    property string title
    property string subtitle
    property bool showBack: true
    default property alias content: body.data

    padding: 16
    background: Rectangle { color: Theme.colors.surface; radius: 16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            visible: card.showBack || card.title.length > 0
            IconButton {
                objectName: "backButton"
                visible: card.showBack
                iconName: "arrow_back"
                mirrorInRtl: true
                Accessible.name: "بازگشت"
                onClicked: if (card.router) card.router.pop()
            }
            Label {
                objectName: "screenCardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.typography.titleLarge
                elide: Text.ElideRight
            }
        }
        Label {
            objectName: "screenCardSubtitle"
            Layout.fillWidth: true
            visible: card.subtitle.length > 0
            text: card.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.typography.titleMedium
        }
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
