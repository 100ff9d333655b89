pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.AppControl

// A summary of the service's state for whoever tests the check.
Frame {
    id: card
    objectName: "debugCard"
    required property AppUsageTestModel usage
    readonly property bool hasVerdict: usage.state.hasSecurityStatus
    readonly property securityStatusModel verdict: usage.state.securityStatus

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6
        Label { text: "Debug Information"; font.bold: true }
        DebugRow {
            objectName: "debugMonitoring"
            label: "monitoring_status"
            value: I18n.t("deviceSecurity.inactive")
            tint: card.usage.toneColor("red")
        }
        DebugRow { objectName: "debugApps"; label: "apps_count"; value: I18n.number(card.usage.appsCount) }
        DebugRow { objectName: "debugTasks"; label: "tasks_count"; value: I18n.number(card.usage.taskRows.count) }
        DebugRow {
            objectName: "debugVerdict"
            visible: card.hasVerdict
            label: "security_status"
            value: I18n.t(card.verdict.isSecure ? "deviceSecurity.secure" : "deviceSecurity.insecure")
            tint: card.usage.toneColor(card.verdict.isSecure ? "green" : "red")
        }
        DebugRow {
            objectName: "debugSuspicious"
            visible: card.hasVerdict
            label: "suspicious_apps_count"
            value: I18n.number(card.verdict.suspiciousApps.length)
            tint: card.verdict.suspiciousApps.length > 0 ? card.usage.toneColor("orange") : Theme.colors.onSurface
        }
        DebugRow {
            objectName: "debugBlocked"
            visible: card.hasVerdict
            label: "blocked_apps_count"
            value: I18n.number(card.verdict.blockedApps.length)
            tint: card.verdict.blockedApps.length > 0 ? card.usage.toneColor("red") : Theme.colors.onSurface
        }
        DebugRow {
            objectName: "debugLastUpdate"
            visible: card.usage.lastUpdateText.length > 0
            label: "last_update"
            value: card.usage.lastUpdateText
        }
    }

    // A label at the start and its bold value at the end.
    component DebugRow: RowLayout {
        id: debugRow
        required property string label
        required property string value
        property color tint: Theme.colors.onSurface
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: I18n.t("deviceSecurity." + debugRow.label); elide: Text.ElideRight }
        Label { objectName: "value"; text: debugRow.value; font.bold: true; color: debugRow.tint }
    }
}
