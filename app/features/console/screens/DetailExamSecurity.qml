import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Console
import Exam.Util

// The side pane about the selected examinee: their live room and the
// proctor's actions beside their pre-exam steps, face pictures, security
// score and alerts.
RowLayout {
    id: panel
    objectName: "detailExamSecurity"

    ExamineePaneWatch { id: watch }
    readonly property ExamineePane pane: watch.notifier
    readonly property string groupsError: pane ? pane.groupsError : ""

    spacing: 12

    // The first loads once the pane is on screen.
    Timer { interval: 0; running: true; onTriggered: if (panel.pane) panel.pane.open() }

    // A proctor's action that failed says why.
    Connections {
        target: panel.pane
        function onActionFailed(what: string, why: string) {
            actionFailure.title = what
            actionFailure.show(why)
        }
    }
    SnackBar {
        id: actionFailure
        objectName: "consoleSnackBar"
        error: true
    }

    Frame {
        objectName: "roomColumn"
        Layout.fillHeight: true
        Layout.preferredWidth: Math.max(250, Math.min(350, panel.width / 3))
        padding: 8
        background: Rectangle { color: Theme.colors.surfaceContainerLow; radius: Theme.shapes.cardRadius }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            // As high as the window divided by 2.5, whatever the pane's height.
            ExamRoomView {
                Layout.fillWidth: true
                Layout.preferredHeight: panel.Window.height / 2.5
            }
            // A divider 20 high: its line across the middle.
            Item {
                objectName: "roomDivider"
                Layout.fillWidth: true
                Layout.preferredHeight: 20
                Rectangle {
                    objectName: "roomDividerLine"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: Theme.dividerColor
                }
            }
            UserControlView {
                Layout.fillWidth: true
                onExpel: if (panel.pane) panel.pane.expel()
                onWarn: if (panel.pane) panel.pane.warn()
            }
            Item { Layout.fillHeight: true }
        }
    }

    Frame {
        objectName: "securityColumn"
        Layout.fillHeight: true
        Layout.fillWidth: true
        padding: 8
        background: Rectangle { color: Theme.colors.surfaceContainerLow; radius: Theme.shapes.cardRadius }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            // The steps and the score come from the groupings: without them
            // the pane says why rather than showing empty steps and a full
            // score.
            LoadFailure {
                objectName: "groupsFailure"
                Layout.fillWidth: true
                visible: panel.groupsError.length > 0
                title: I18n.t("console.groupsLoadFailed")
                error: panel.groupsError
                onRetry: if (panel.pane) panel.pane.retry()
            }
            ProgressBarCard {
                visible: panel.groupsError.length === 0
                Layout.fillWidth: true
                ticked: panel.pane ? panel.pane.stepsTicked : []
                failed: panel.pane ? panel.pane.stepsFailed : []
                lit: panel.pane ? panel.pane.connectorsLit : []
            }
            RowLayout {
                Layout.fillWidth: true
                // A nested layout fills by default; the alert list takes the rest.
                Layout.fillHeight: false
                Layout.preferredHeight: 200
                spacing: 8
                EmbededView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    pictures: panel.pane ? panel.pane.faces : null
                }
                GaugeView {
                    visible: panel.groupsError.length === 0
                    Layout.preferredWidth: 200
                    Layout.fillHeight: true
                    score: panel.pane ? panel.pane.score : 100
                }
            }
            Item { Layout.preferredHeight: 12 }
            AlertList {
                Layout.fillWidth: true
                Layout.fillHeight: true
                alerts: panel.pane ? panel.pane.alerts : null
                loadingMore: panel.pane ? panel.pane.loadingMore : false
                error: panel.pane ? panel.pane.alertsError : ""
                onRetry: if (panel.pane) panel.pane.retry()
                onNearEnd: if (panel.pane) panel.pane.loadMoreAlerts()
                onAcknowledge: reportId => { if (panel.pane) panel.pane.acknowledge(reportId) }
            }
        }
    }
}
