pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util
import Exam.Exam

// The three status tabs, sharing the row's width equally; a press changes
// the tab, then tells the page.
RowLayout {
    id: tabs
    required property ExamProvider catalogue
    signal pressed(int index)
    spacing: 4
    Repeater {
        model: ["آزمون های فعال", "آزمون های آینده", "آزمون های پایان یافته"]
        delegate: Button {
            id: tab
            required property string modelData
            required property int index
            objectName: "tab" + index
            // Equal shares of whatever width the row is given: a preferred
            // width taken from the row's own width would make the row's
            // widest size the sum of its buttons', which starts at zero.
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: modelData
            font.bold: true
            checkable: true
            checked: !!tabs.catalogue && tabs.catalogue.examStutusTab === index
            // The theme's toggle buttons: the selected one filled with the
            // primary container colour, corners of radius 15.
            background: Rectangle {
                implicitHeight: 48
                radius: 15
                color: tab.checked ? Theme.colors.primaryContainer : Theme.colors.surfaceContainerHigh
            }
            contentItem: Label {
                text: tab.text
                font: tab.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: tab.checked ? Theme.colors.onPrimaryContainer : Theme.colors.onSurfaceVariant
                elide: Text.ElideRight
            }
            onClicked: {
                if (tabs.catalogue) tabs.catalogue.changeTab(index)
                tabs.pressed(index)
            }
        }
    }
}
