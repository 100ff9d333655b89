import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.AppControl

// The check controls: the state badge, the time of the last check and two
// buttons that each run one check. Only the not-monitoring form is shown:
// these screens never monitor continuously.
Frame {
    id: controls
    objectName: "monitoringControls"
    required property AppUsageTestModel usage
    property bool isMonitoring: false
    property string lastUpdateText
    signal startRequested()
    signal secondRequested()

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Icon { name: "monitor"; color: Theme.colors.primary }
            Label {
                Layout.fillWidth: true
                text: I18n.t("deviceSecurity.app_monitoring")
                font.bold: true
                elide: Text.ElideRight
            }
            Badge { text: I18n.t("deviceSecurity.monitoring_inactive"); tint: controls.usage.toneColor("grey") }
        }
        RowLayout {
            visible: controls.lastUpdateText.length > 0
            spacing: 6
            Icon { name: "schedule"; size: 18 }
            Label {
                objectName: "lastUpdateLabel"
                text: I18n.t("deviceSecurity.last_update") + ": " + controls.lastUpdateText
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                id: startButton
                objectName: "startMonitoringButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                highlighted: true
                text: I18n.t("deviceSecurity.start_monitoring")
                contentItem: IconText {
                    iconName: "play_arrow"
                    text: startButton.text
                    font: startButton.font
                    color: Theme.colors.onPrimary
                }
                onClicked: controls.startRequested()
            }
            Button {
                id: secondButton
                objectName: "secondCheckButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: I18n.t("deviceSecurity.security_check_failed")
                contentItem: IconText {
                    iconName: "refresh"
                    text: secondButton.text
                    font: secondButton.font
                    color: Theme.colors.primary
                }
                onClicked: controls.secondRequested()
            }
        }
        Label {
            Layout.fillWidth: true
            text: "Monitoring is stopped. Click \"Start Monitoring\" to begin continuous security checks."
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
        }
    }
}
