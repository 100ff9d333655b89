import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.AppControl

// The security test screens' title bar: the title and the two actions that
// each run one check.
ToolBar {
    id: bar
    required property AppUsageTestModel usage

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        Label {
            Layout.fillWidth: true
            text: I18n.t("deviceSecurity.app_monitoring")
            elide: Text.ElideRight
            font.pixelSize: Theme.typography.titleLarge
        }
        IconButton {
            objectName: "startMonitoringAction"
            iconName: "play_arrow"
            ToolTip.text: I18n.t("deviceSecurity.start_monitoring")
            ToolTip.visible: hovered
            Accessible.name: ToolTip.text
            onClicked: bar.usage.run()
        }
        IconButton {
            objectName: "refreshAction"
            iconName: "refresh"
            ToolTip.text: "Refresh"
            ToolTip.visible: hovered
            Accessible.name: ToolTip.text
            onClicked: bar.usage.run()
        }
    }
}
