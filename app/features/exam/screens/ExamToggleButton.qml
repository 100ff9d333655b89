pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam

// The three status tabs; a press changes the tab, then tells the page.
RowLayout {
    id: tabs
    required property ExamProvider catalogue
    signal pressed(int index)
    spacing: 4
    Repeater {
        model: ["آزمون های فعال", "آزمون های آینده", "آزمون های پایان یافته"]
        delegate: Button {
            required property string modelData
            required property int index
            objectName: "tab" + index
            Layout.preferredWidth: Math.max(0, tabs.width / 3 - 4)
            text: modelData
            font.bold: true
            checkable: true
            checked: !!tabs.catalogue && tabs.catalogue.examStutusTab === index
            onClicked: {
                if (tabs.catalogue) tabs.catalogue.changeTab(index)
                tabs.pressed(index)
            }
        }
    }
}
