import QtQuick
import QtQuick.Controls.Material as M
import Exam.Util

// Text fields are filled and fully rounded, with no visible border; the
// focused one takes a thin primary outline.
M.TextField {
    id: control

    leftPadding: 20
    rightPadding: 20
    topPadding: 12
    bottomPadding: 12

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 56
        radius: Math.min(height / 2, Theme.shapes.inputRadius)
        color: Theme.colors.surfaceContainerHighest
        opacity: control.enabled ? 1 : 0.6
        border.width: control.activeFocus ? 1 : 0
        border.color: Theme.colors.primary
    }
}
