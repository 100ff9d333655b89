import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util

// Asks whether to leave the exam. "Yes" turns busy for good: the exit ends
// by leaving the shell, and a second press does nothing.
Drawer {
    id: sheet
    objectName: "exitExamSheet"

    property bool busy: false

    signal confirmed()

    edge: Qt.BottomEdge
    modal: true
    parent: Overlay.overlay
    width: parent ? parent.width : 0
    height: column.implicitHeight + 32

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: I18n.t("examShell.exit_exam_confirmation")
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.typography.titleMedium
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            FillButton {
                objectName: "exitExamNo"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: I18n.t("examShell.no")
                enabled: !sheet.busy
                onClicked: sheet.close()
            }
            FillButton {
                objectName: "exitExamYes"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: I18n.t("examShell.yes")
                tonal: true
                loading: sheet.busy
                onClicked: if (!sheet.busy) sheet.confirmed()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.colors.outlineVariant
        }
    }
}
