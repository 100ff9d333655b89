import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam
import Exam.Util

// One exam of the wide grid.
ItemDelegate {
    id: card
    property var exam: ({})
    property real nowMs: Date.now()
    padding: 8
    ExamWatch { id: catalogue }
    background: Rectangle { radius: 16; color: Theme.colors.surfaceContainerLow; border.color: Theme.colors.outlineVariant }
    contentItem: ColumnLayout {
        Item {
            Layout.fillWidth: true
            implicitHeight: 150
            ImageView { anchors.fill: parent; address: "" }
            Item {
                anchors.centerIn: parent
                width: 60; height: 60
                visible: card.exam.isActive === true
                ProgressRing {
                    anchors.fill: parent
                    stroke: 3
                    color: Theme.colors.primary
                    value: card.exam.isActive && catalogue.notifier ? catalogue.notifier.windowShareAhead(card.nowMs, card.exam.startMs, card.exam.endMs) : 0
                }
                Label { anchors.centerIn: parent; text: "⏳"; font.pixelSize: 24 }
            }
            Label {
                anchors.centerIn: parent
                visible: card.exam.isActive !== true && card.exam.isCompleted === true
                text: "پایان یافته"
                font.bold: true
            }
            CountDownTimer {
                anchors.centerIn: parent
                visible: card.exam.isActive !== true && card.exam.isCompleted !== true
                targetMs: card.exam.startMs !== undefined && card.exam.startMs !== null ? card.exam.startMs : 0
            }
        }
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                Label { text: card.exam.title !== undefined ? card.exam.title : ""; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; Layout.fillWidth: true }
                RowLayout {
                    Label { text: "شروع: " + (card.exam.startDay || ""); font.pixelSize: 12 }
                    Rectangle { width: 1; height: 14; color: Theme.dividerColor }
                    Label { text: "پایان: " + (card.exam.endDay || ""); font.pixelSize: 12 }
                }
            }
            ColumnLayout {
                Label { text: "👁"; Layout.alignment: Qt.AlignHCenter }
                Label { text: "30"; font.pixelSize: 11; Layout.alignment: Qt.AlignHCenter }
            }
        }
    }
}
