import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Verify

// A proctor's warning, floating at the bottom of the shell until its time
// runs out or it is closed: a badge with its icon, its title and the
// proctor's text.
Popup {
    id: snack
    objectName: "examWarningSnackBar"

    property examShellWarning warning

    function show() {
        hideTimer.restart()
        open()
    }

    padding: 0
    closePolicy: Popup.NoAutoClose
    background: null

    Timer {
        id: hideTimer
        interval: 4000
        onTriggered: snack.close()
    }

    contentItem: Frame {
        padding: 12
        RowLayout {
            anchors.fill: parent
            spacing: 12

            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 20
                color: Theme.colors.surfaceContainerHighest
                Icon {
                    objectName: "examWarningIcon"
                    anchors.centerIn: parent
                    name: snack.warning.iconName
                    color: snack.warning.critical ? Theme.featureColors.redColor : Theme.featureColors.orangeColor
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "examWarningTitle"
                    Layout.fillWidth: true
                    text: snack.warning.title
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "examWarningMessage"
                    Layout.fillWidth: true
                    text: snack.warning.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
            IconButton {
                objectName: "examWarningClose"
                iconName: "close"
                Accessible.name: I18n.t("examShell.close")
                onClicked: snack.close()
            }
        }
    }
}
