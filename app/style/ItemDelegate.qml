pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import Exam.Util

// Material's item delegate with a plain state tint for its ripple (see
// StateLayer) and a ring for keyboard focus.
M.ItemDelegate {
    id: control

    // Reached with Tab like every other control: Qt leaves delegates out,
    // made for views that move with the arrow keys, but here they are the
    // cards and destinations a user picks.
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        implicitHeight: control.M.Material.delegateHeight
        color: control.highlighted ? control.M.Material.listHighlightColor : "transparent"

        StateLayer {
            anchors.fill: parent
            enabled: control.enabled
            pressed: control.down
            focused: control.visualFocus
            hovered: control.hovered
            color: control.M.Material.rippleColor
        }
    }

    // In whichever background the control is given.
    FocusRing {
        parent: control.background
        shown: control.visualFocus
    }
}
