pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// The proctor's actions on the selected examinee, two to a row. The last
// two entries do nothing yet.
Frame {
    id: view
    objectName: "userControlView"

    signal expel()
    signal warn()

    readonly property var items: [
        { label: "اخراج از جلسه", icon: "logout", colour: Theme.featureColors.redColor, action: "expel" },
        { label: "ارسال پیام هشدار", icon: "warning", colour: Theme.featureColors.orangeColor, action: "warn" },
        { label: "صدور مجوز آزمون", icon: "verified", colour: "#2196f3", action: "" },
        { label: "اسنجاق کاربر", icon: "push_pin", colour: Theme.colors.onSurfaceVariant, action: "" }
    ]

    padding: 8

    GridLayout {
        anchors.fill: parent
        columns: 2
        rowSpacing: 8
        columnSpacing: 8

        Repeater {
            model: view.items

            AbstractButton {
                id: entry
                required property var modelData
                required property int index
                objectName: "userControl" + index
                Layout.fillWidth: true
                Layout.preferredHeight: width
                Accessible.name: modelData.label
                background: Rectangle {
                    radius: 13
                    color: entry.down ? Theme.colors.surfaceContainerHighest : Theme.colors.surfaceContainer
                }
                contentItem: ColumnLayout {
                    spacing: 4
                    Item { Layout.fillHeight: true }
                    Icon {
                        Layout.alignment: Qt.AlignHCenter
                        name: entry.modelData.icon
                        size: 20
                        color: entry.modelData.colour
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                    }
                    Item { Layout.fillHeight: true }
                }
                onClicked: {
                    if (modelData.action === "expel")
                        view.expel()
                    else if (modelData.action === "warn")
                        view.warn()
                }
            }
        }
    }
}
