import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Exam
import Exam.Util

// One exam of the wide grid.
ItemDelegate {
    id: card
    required property string title
    required property string startDay
    required property string endDay
    required property bool isActive
    required property bool isCompleted
    required property real ringShare
    required property real startMs
    padding: 8
    background: Rectangle { radius: Theme.shapes.cardRadius; color: Theme.colors.surfaceContainerLowest; border.color: Theme.colors.outlineVariant }
    contentItem: ColumnLayout {
        Item {
            Layout.fillWidth: true
            implicitHeight: 150
            ImageView { anchors.fill: parent; address: "" }
            // The share of the exam window still ahead, around a still
            // pending-actions icon: a gauge, not a spinner.
            Rectangle {
                objectName: "activeExamBadge"
                anchors.centerIn: parent
                width: 60; height: 60
                radius: 30
                color: Theme.colors.surfaceContainerLowest
                visible: card.isActive
                Accessible.name: I18n.t("ui.activeExam")
                ProgressRing {
                    anchors.fill: parent
                    stroke: 3
                    color: Theme.colors.primary
                    value: card.isActive ? card.ringShare : 0
                }
                Icon { anchors.centerIn: parent; name: "pending_actions"; color: Theme.colors.primary }
            }
            Label {
                anchors.centerIn: parent
                visible: !card.isActive && card.isCompleted
                text: "پایان یافته"
                font.bold: true
            }
            CountDownTimer {
                anchors.centerIn: parent
                visible: !card.isActive && !card.isCompleted
                targetMs: card.startMs
            }
        }
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                Label { text: card.title; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; Layout.fillWidth: true }
                RowLayout {
                    Label { text: "شروع: " + card.startDay; font.pixelSize: 12 }
                    Rectangle { width: 1; height: 14; color: Theme.dividerColor }
                    Label { text: "پایان: " + card.endDay; font.pixelSize: 12 }
                }
            }
            ColumnLayout {
                Icon { name: "visibility"; size: 20; Layout.alignment: Qt.AlignHCenter }
                Label { text: "30"; font.pixelSize: 11; Layout.alignment: Qt.AlignHCenter }
            }
        }
    }
}
