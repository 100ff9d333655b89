pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.AppControl

// The wide security test screen: the controls and the verdict beside the
// running processes and the debug summary.
Page {
    id: screen
    objectName: "appUsageTestDesktop"

    AppUsageTestModel { id: usageModel }

    header: AppUsageTitleBar { usage: usageModel }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Flickable {
            id: firstColumn
            objectName: "controlsColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            contentHeight: leftContent.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar {}
            onDragEnded: if (contentY < -64) usageModel.pull()
            BusyIndicator {
                objectName: "pullIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                y: -height
                running: usageModel.pulling
                visible: running
            }
            ColumnLayout {
                id: leftContent
                width: firstColumn.width
                spacing: 12
                MonitoringControlsWidget {
                    Layout.fillWidth: true
                    usage: usageModel
                    lastUpdateText: usageModel.lastUpdateText
                    onStartRequested: usageModel.run()
                    onSecondRequested: usageModel.run()
                }
                AppUsageErrorCard {
                    Layout.fillWidth: true
                    visible: usageModel.state.error.length > 0
                    error: usageModel.state.error
                }
                SecurityStatusWidget {
                    Layout.fillWidth: true
                    visible: usageModel.state.hasSecurityStatus
                    usage: usageModel
                }
            }
        }

        // Plain anchors, not a column layout: the card's height is a share
        // of the column's, and a layout does not take up a size hint bound to
        // its own height while it sets that height.
        Item {
            id: secondColumn
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 2

            Label {
                id: runningAppsTitle
                text: I18n.t("deviceSecurity.running_apps")
                font.bold: true
            }
            Frame {
                id: processListCard
                objectName: "processListCard"
                anchors.top: runningAppsTitle.bottom
                anchors.topMargin: 8
                width: parent.width
                // Two thirds of the column below its title.
                height: (secondColumn.height - 32) * 2 / 3
                padding: 4
                ColumnLayout {
                    objectName: "noRunningApps"
                    anchors.centerIn: parent
                    visible: usageModel.appsCount === 0 && tasks.count === 0
                    spacing: 8
                    Icon { Layout.alignment: Qt.AlignHCenter; name: "apps"; size: 64 }
                    Label { Layout.alignment: Qt.AlignHCenter; text: "No running apps detected"; font.bold: true }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Start monitoring to see running applications"
                        color: Theme.colors.onSurfaceVariant
                    }
                }
                ListView {
                    id: tasks
                    objectName: "runningTasksList"
                    anchors.fill: parent
                    clip: true
                    spacing: 6
                    model: usageModel.taskRows
                    ScrollBar.vertical: ScrollBar {}
                    delegate: RunningTaskCard {
                        width: tasks.width
                        badgeTint: usageModel.toneColor("blue")
                    }
                }
            }
            ScrollView {
                anchors.top: processListCard.bottom
                anchors.topMargin: 8
                anchors.bottom: parent.bottom
                width: parent.width
                contentWidth: availableWidth
                AppUsageDebugCard { width: parent.width; usage: usageModel }
            }
        }
    }

    RoundButton {
        id: forceCheck
        objectName: "forceCheckButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        highlighted: true
        padding: 16
        text: I18n.t("deviceSecurity.force_check")
        contentItem: IconText {
            iconName: "shield"
            text: forceCheck.text
            font: forceCheck.font
            color: Theme.colors.onPrimary
        }
        onClicked: usageModel.run()
    }
}
