import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// The last check's failure, in the theme's error colours.
Frame {
    id: card
    objectName: "errorCard"
    property string error
    background: Rectangle { radius: Theme.shapes.cardRadius; color: Theme.colors.errorContainer }
    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8
        Icon { name: "error"; color: Theme.colors.onErrorContainer }
        Label {
            objectName: "errorText"
            Layout.fillWidth: true
            text: card.error
            textFormat: Text.PlainText
            color: Theme.colors.onErrorContainer
            wrapMode: Text.Wrap
        }
    }
}
