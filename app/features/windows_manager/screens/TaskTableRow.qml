import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// One process in the task table: selection box, icon and name, identifier,
// description and the end button.
Item {
    id: row
    required property string name
    required property real pid
    required property string description
    required property string iconSource
    property bool selected: false

    signal selectToggled(bool on)
    signal endRequested()

    objectName: "taskRow_" + pid
    implicitHeight: 48

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4
        CheckBox {
            objectName: "taskSelect"
            Layout.preferredWidth: 40
            checked: row.selected
            Accessible.name: row.name
            onToggled: row.selectToggled(checked)
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            spacing: 8
            Image {
                id: icon
                objectName: "taskIcon"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                visible: row.iconSource.length > 0 && status !== Image.Error
                source: row.iconSource
                sourceSize.width: 24
                sourceSize.height: 24
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
            Icon {
                objectName: "taskGenericIcon"
                visible: !icon.visible
                name: "apps"
            }
            Label {
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: row.pid.toString()
            elide: Text.ElideRight
        }
        Label {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            text: row.description
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
        IconButton {
            objectName: "endTaskButton"
            Layout.preferredWidth: 64
            iconName: "cancel"
            iconColor: Theme.featureColors.redColor
            ToolTip.text: "End the task"
            ToolTip.visible: hovered
            Accessible.name: ToolTip.text
            onClicked: row.endRequested()
        }
    }
}
