import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.AppControl

// The narrow screen's column above the process list: the controls, the
// failure, the verdict and the list's heading.
ColumnLayout {
    id: top
    width: ListView.view ? ListView.view.width : implicitWidth
    spacing: 12

    AppUsageTestModel { id: usageModel }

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
    Label { text: I18n.t("deviceSecurity.running_apps"); font.bold: true; bottomPadding: 6 }
}
