import QtQuick
import QtQuick.Layouts
import Exam.AppControl

// The narrow screen's column below the process list: the debug summary and
// room for the floating button.
ColumnLayout {
    width: ListView.view ? ListView.view.width : implicitWidth
    spacing: 0

    AppUsageTestModel { id: usageModel }

    AppUsageDebugCard {
        Layout.fillWidth: true
        Layout.topMargin: 12
        usage: usageModel
    }
    Item { Layout.preferredHeight: 100 }
}
