pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// The examinee's five pre-exam steps as their reports show them, each a
// check box that only shows, with a bar to the next step.
Item {
    id: card
    objectName: "progressBarCard"

    property list<bool> ticked: []
    property list<bool> failed: []
    property list<bool> lit: []
    readonly property list<string> labels: ["ورود به آزمون", "بررسی محیط", "تایید هویت", "شروع آزمون", "اتمام آزمون"]

    implicitHeight: steps.implicitHeight + 16

    RowLayout {
        id: steps
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 0

        Repeater {
            model: card.labels.length

            RowLayout {
                id: step
                required property int index
                Layout.fillWidth: step.index < card.labels.length - 1
                spacing: 0

                ColumnLayout {
                    spacing: 2
                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: box.implicitWidth
                        implicitHeight: box.implicitHeight
                        CheckBox {
                            id: box
                            objectName: "progressStep" + step.index
                            checked: card.ticked[step.index] ?? false
                            // Shows the reports; a tap changes nothing.
                            enabled: false
                            Accessible.name: card.labels[step.index]
                        }
                        Icon {
                            objectName: "progressStepError" + step.index
                            visible: card.failed[step.index] ?? false
                            anchors.right: box.right
                            anchors.top: box.top
                            name: "error"
                            size: 14
                            color: Theme.colors.error
                        }
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: card.labels[step.index]
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                    }
                }

                Rectangle {
                    objectName: "progressConnector" + step.index
                    visible: step.index < card.labels.length - 1
                    Layout.fillWidth: true
                    Layout.preferredHeight: 3
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    radius: 1.5
                    color: (card.lit[step.index] ?? false) ? Theme.colors.primary
                                                           : Theme.colors.surfaceContainerHighest
                }
            }
        }
    }
}
