import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// A warning with the title "اخطار", a centred text and an optional control
// at the end of the text's row.
Frame {
    id: card
    objectName: "warningCard"

    property string text: ""
    property Component trailing: null

    padding: 16

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            objectName: "warningTitleRow"
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Icon {
                name: "warning"
                color: Theme.colors.error
                size: 22
            }
            Label {
                text: "اخطار"
                font.bold: true
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "warningText"
                Layout.fillWidth: true
                text: card.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
            }
            Loader {
                active: card.trailing !== null
                sourceComponent: card.trailing
            }
        }
    }
}
