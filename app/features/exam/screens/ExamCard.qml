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
    // Whether the card lies in its view's visible part; its countdown stops
    // while it does not.
    property bool inView: true
    padding: 8
    background: Rectangle { radius: Theme.shapes.cardRadius; color: Theme.colors.surfaceContainerLowest; border.color: Theme.colors.outlineVariant }
    contentItem: ColumnLayout {
        Item {
            Layout.fillWidth: true
            implicitHeight: 150
            ImageView { anchors.fill: parent; address: "" }
            // Only what the exam's state shows is made: a card costs less
            // to make, and hidden ones ask for no frames.
            Loader {
                anchors.centerIn: parent
                sourceComponent: card.isActive ? activeBadge : card.isCompleted ? finishedLabel : countdown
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

    // The components reach the card by its id, which is what they are made
    // for here; qmllint cannot know that without the pragma (in a view's
    // delegate, Qt 6.4 refuses to load a bound component).
    // qmllint disable unqualified

    // The share of the exam window still ahead, around a still
    // pending-actions icon: a gauge, not a spinner.
    Component {
        id: activeBadge
        Rectangle {
            objectName: "activeExamBadge"
            width: 60; height: 60
            radius: 30
            color: Theme.colors.surfaceContainerLowest
            Accessible.name: I18n.t("ui.activeExam")
            ProgressRing {
                anchors.fill: parent
                stroke: 3
                color: Theme.colors.primary
                value: card.ringShare
            }
            Icon { anchors.centerIn: parent; name: "pending_actions"; color: Theme.colors.primary }
        }
    }
    Component {
        id: finishedLabel
        Label { text: "پایان یافته"; font.bold: true }
    }
    Component {
        id: countdown
        CountDownTimer { targetMs: card.startMs; ticking: card.inView }
    }
}
