import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam
import Exam.Util

// One row of the narrow list; without an exam an empty placeholder row.
ItemDelegate {
    id: row
    property var exam: null
    property bool skeleton: false
    signal tapped(var id, bool isActive)
    readonly property bool has: exam !== null && exam !== undefined
    padding: 8
    ExamWatch { id: catalogue }
    background: Rectangle { radius: 12; color: row.skeleton ? "#e0e0e0" : Theme.colors.surfaceContainerLow }
    contentItem: RowLayout {
        opacity: row.skeleton ? 0 : 1
        Item {
            width: 48; height: 48
            ProgressRing {
                anchors.fill: parent
                visible: row.has && row.exam.isUpcoming === true
                stroke: 2
                color: Theme.colors.primary
                value: row.has && catalogue.notifier ? catalogue.notifier.upcomingRing(row.exam.remainingMinutes) : 0
            }
            Label {
                anchors.centerIn: parent
                text: !row.has ? "" : row.exam.isActive ? "⇥" : row.exam.isCompleted ? "✔" : "⏳"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Label { text: row.has && row.exam.title !== undefined ? row.exam.title : ""; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; Layout.fillWidth: true }
            Label {
                font.pixelSize: 12
                text: !row.has ? "" : row.exam.isUpcoming ? "شروع: " + row.exam.startText
                                : "پایان: " + (row.exam.hasEnd ? row.exam.endText : "         ")
            }
        }
        Frame {
            visible: row.has
            padding: 4
            Label { text: row.has && row.exam.isActive ? "ورود" : "مشاهده" }
        }
    }
    onClicked: if (has && exam.hasId) tapped(exam.id, exam.isActive === true)
}
