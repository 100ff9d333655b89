import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// A warning card: an amber sign in the error colour beside "اخطار", the text
// centred below and an optional control at the end of that row.
Pane {
    id: warning
    required property string text
    property Component trailing: null
    background: Rectangle { color: Theme.colors.errorContainer; radius: 12 }
    ColumnLayout {
        anchors.fill: parent
        RowLayout {
            Icon { name: "warning"; color: Theme.colors.error; size: 20 }
            Label { text: "اخطار"; font.bold: true; color: Theme.colors.error }
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: warning.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
            }
            Loader { sourceComponent: warning.trailing; active: warning.trailing !== null }
        }
    }
}
