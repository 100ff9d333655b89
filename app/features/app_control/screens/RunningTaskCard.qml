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

    objectName: "taskCard_" + pid
    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10
        Image {
            id: icon
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            visible: card.iconSource.length > 0 && status !== Image.Error
            source: card.iconSource
            sourceSize.width: 32
            sourceSize.height: 32
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        Icon { visible: !icon.visible; name: "desktop_windows"; size: 32 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { Layout.fillWidth: true; text: card.name; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight }
            Label { text: "PID: " + card.pid; color: Theme.colors.onSurfaceVariant }
            Label {
                Layout.fillWidth: true
                text: card.description
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.colors.onSurfaceVariant
            }
        }
        Badge { text: "Windows"; tint: card.badgeTint }
    }
}
