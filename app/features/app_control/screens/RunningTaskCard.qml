import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// One running process: its icon (a desktop-computer icon when it has none
// or it does not decode), its name, identifier and description, and a
// "Windows" badge.
Frame {
    id: card
    required property string name
    required property real pid
    required property string description
    required property string iconSource
    property color badgeTint: Theme.colors.primary
    property int iconSize: 32
    property int descriptionLines: 1

    objectName: "taskCard_" + pid
    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10
        Image {
            id: icon
            Layout.preferredWidth: card.iconSize
            Layout.preferredHeight: card.iconSize
            visible: card.iconSource.length > 0 && status !== Image.Error
            source: card.iconSource
            sourceSize.width: card.iconSize
            sourceSize.height: card.iconSize
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        Icon { visible: !icon.visible; name: "desktop_windows"; size: card.iconSize }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { Layout.fillWidth: true; text: card.name; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight }
            Label { text: "PID: " + card.pid; color: Theme.colors.onSurfaceVariant }
            Label {
                Layout.fillWidth: true
                text: card.description
                textFormat: Text.PlainText
                maximumLineCount: card.descriptionLines
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                color: Theme.colors.onSurfaceVariant
            }
        }
        Badge { text: "Windows"; tint: card.badgeTint }
    }
}
