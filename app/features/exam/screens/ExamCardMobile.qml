import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam
import Exam.Util

// One row of the narrow list; a blank row (no exam) is an empty placeholder.
ItemDelegate {
    id: row
    required property int examIndex
    required property bool hasId
    required property string title
    required property bool isActive
    required property bool isUpcoming
    required property bool isCompleted
    required property real ringShare
    required property string startText
    required property string endText
    required property bool hasEnd
    property bool skeleton: false
    signal tapped()
    readonly property bool has: examIndex >= 0
    padding: 8
    background: Rectangle { radius: 12; color: row.skeleton ? "#e0e0e0" : Theme.colors.surfaceContainerLow }
    contentItem: RowLayout {
        opacity: row.skeleton ? 0 : 1
        Item {
            width: 48; height: 48
            ProgressRing {
                anchors.fill: parent
                visible: row.has && row.isUpcoming
                stroke: 2
                color: Theme.colors.primary
                value: row.has && row.isUpcoming ? row.ringShare : 0
            }
            Icon {
                anchors.centerIn: parent
                visible: row.has
                name: row.isActive ? "exit_to_app" : row.isCompleted ? "check" : "pending_actions"
                mirrorInRtl: row.isActive
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Label { text: row.title; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; Layout.fillWidth: true }
            Label {
                font.pixelSize: 12
                text: !row.has ? "" : row.isUpcoming ? "شروع: " + row.startText
                                : "پایان: " + (row.hasEnd ? row.endText : "         ")
            }
        }
        // A label, not a control: a Frame would take the press, and the
        // tap belongs to the whole row.
        Label {
            objectName: "rowAction"
            visible: row.has
            leftPadding: 14
            rightPadding: 14
            topPadding: 4
            bottomPadding: 4
            text: row.has && row.isActive ? "ورود" : "مشاهده"
            color: row.isActive ? Theme.colors.onPrimary : Theme.colors.primary
            background: Rectangle {
                radius: height / 2
                color: row.isActive ? Theme.colors.primary : "transparent"
                border.color: row.isActive ? Theme.colors.primary : Theme.colors.outline
            }
        }
    }
    onClicked: if (has && hasId) tapped()
}
