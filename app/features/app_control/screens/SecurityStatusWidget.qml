pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.AppControl

// The verdict in detail: the header with its badge, four figures, a chip per
// set flag, the warnings and one box per non-empty list of processes.
Frame {
    id: status
    objectName: "securityStatus"
    required property AppUsageTestModel usage
    readonly property securityStatusModel verdict: usage.state.securityStatus

    function figureTone(count: int, tone: string): color {
        return status.usage.toneColor(count > 0 ? tone : "green")
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Icon {
                objectName: status.verdict.isSecure ? "secureIcon" : "insecureIcon"
                name: status.verdict.isSecure ? "shield" : "warning"
                color: status.usage.toneColor(status.verdict.isSecure ? "green" : "red")
            }
            Label {
                Layout.fillWidth: true
                text: I18n.t("deviceSecurity.security_status")
                font.bold: true
                elide: Text.ElideRight
            }
            Badge {
                objectName: "verdictBadge"
                text: I18n.t(status.verdict.isSecure ? "deviceSecurity.device_secure"
                                                    : "deviceSecurity.device_security_compromised")
                tint: status.usage.toneColor(status.verdict.isSecure ? "green" : "red")
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 8
            columnSpacing: 8
            Figure {
                objectName: "suspiciousFigure"
                count: status.verdict.suspiciousApps.length
                label: I18n.t("deviceSecurity.suspicious_apps")
                tint: status.figureTone(count, "orange")
            }
            Figure {
                objectName: "blockedFigure"
                count: status.verdict.blockedApps.length
                label: I18n.t("deviceSecurity.blocked_apps")
                tint: status.figureTone(count, "red")
            }
            Figure {
                objectName: "runningFigure"
                count: status.verdict.totalRunningApps
                label: I18n.t("deviceSecurity.running_apps")
                tint: status.usage.toneColor("blue")
            }
            Figure {
                objectName: "warningsFigure"
                count: status.verdict.securityWarnings.length
                label: I18n.t("deviceSecurity.security_warnings")
                tint: status.figureTone(count, "red")
            }
        }

        Label {
            objectName: "chipsHeading"
            visible: status.usage.warningChips.length > 0
            text: I18n.t("deviceSecurity.security_warnings")
            font.bold: true
        }
        Flow {
            Layout.fillWidth: true
            visible: status.usage.warningChips.length > 0
            spacing: 6
            Repeater {
                model: status.usage.warningChips
                delegate: Badge {
                    id: chip
                    required property var modelData
                    objectName: "chip_" + modelData.text
                    text: I18n.t("deviceSecurity." + modelData.text)
                    tint: status.usage.toneColor(modelData.tone)
                    leftPadding: 28
                    Icon {
                        x: 6
                        anchors.verticalCenter: parent.verticalCenter
                        name: chip.modelData.icon
                        size: 16
                        color: chip.tint
                    }
                }
            }
        }

        Label {
            objectName: "warningsHeading"
            visible: status.verdict.securityWarnings.length > 0
            text: I18n.t("deviceSecurity.security_warnings")
            font.bold: true
        }
        Repeater {
            model: status.verdict.securityWarnings
            delegate: RowLayout {
                id: warningRow
                required property string modelData
                Layout.fillWidth: true
                spacing: 6
                Icon { name: "warning"; size: 18; color: status.usage.toneColor("orange") }
                Label {
                    objectName: "warningLine"
                    Layout.fillWidth: true
                    text: warningRow.modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
        }

        Repeater {
            model: status.usage.appBoxes
            delegate: Frame {
                id: box
                required property var modelData
                objectName: "box_" + modelData.heading
                Layout.fillWidth: true
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 4
                    Label {
                        text: I18n.t("deviceSecurity." + box.modelData.heading)
                        color: status.usage.toneColor(box.modelData.tone)
                        font.bold: true
                    }
                    Repeater {
                        model: box.modelData.entries
                        delegate: RowLayout {
                            id: entryRow
                            required property string modelData
                            spacing: 6
                            Icon { name: "apps"; size: 16 }
                            Label { text: entryRow.modelData; textFormat: Text.PlainText }
                        }
                    }
                }
            }
        }
    }

    // One figure: the number over its label, in its tint.
    component Figure: Column {
        id: figure
        required property int count
        required property string label
        required property color tint
        Layout.fillWidth: true
        Label {
            objectName: "count"
            anchors.horizontalCenter: parent.horizontalCenter
            text: I18n.number(figure.count)
            color: figure.tint
            font.pixelSize: Theme.typography.headlineSmall
            font.bold: true
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: figure.label
            color: Theme.colors.onSurfaceVariant
        }
    }
}
