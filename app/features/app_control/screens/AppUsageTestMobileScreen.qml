pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Util
import Exam.AppControl

// The narrow security test screen: one scrolling column with the controls,
// the verdict, the running processes and the debug summary.
Page {
    id: screen
    objectName: "appUsageTestMobile"

    AppUsageTestModel { id: usageModel }

    header: AppUsageTitleBar { usage: usageModel }

    ListView {
        id: column
        objectName: "mobileColumn"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
        model: usageModel.taskRows
        header: Qt.createComponent("AppUsageMobileHeader.qml")
        footer: Qt.createComponent("AppUsageMobileFooter.qml")
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: if (contentY < originY - 64) usageModel.pull()
        delegate: RunningTaskCard {
            width: column.width
            badgeTint: usageModel.toneColor("blue")
        }
        BusyIndicator {
            objectName: "pullIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            running: usageModel.pulling
            visible: running
        }
    }

    RoundButton {
        objectName: "forceCheckButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        highlighted: true
        contentItem: Icon { name: "shield"; color: Theme.colors.onPrimary }
        ToolTip.text: I18n.t("deviceSecurity.force_check")
        ToolTip.visible: hovered
        Accessible.name: ToolTip.text
        onClicked: usageModel.run()
    }
}
