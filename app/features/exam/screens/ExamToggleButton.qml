import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The three status tabs; a press changes the tab, then tells the page.
RowLayout {
    id: toggle
    property var catalogue
    signal pressed(int index)
    spacing: 4
    Repeater {
        model: ["آزمون های فعال", "آزمون های آینده", "آزمون های پایان یافته"]
        delegate: Button {
            required property string modelData
            required property int index
            objectName: "tab" + index
            Layout.preferredWidth: Math.max(0, toggle.width / 3 - 4)
            text: modelData
            font.bold: true
            checkable: true
            checked: !!toggle.catalogue && toggle.catalogue.examStutusTab === index
            onClicked: {
                if (toggle.catalogue) toggle.catalogue.changeTab(index)
                toggle.pressed(index)
            }
        }
    }
}
