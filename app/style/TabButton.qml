pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import Exam.Util

// Material's tab button with a plain state tint for its ripple (see
// StateLayer) and a ring for keyboard focus.
M.TabButton {
    id: control

    background: Item {
        implicitHeight: control.M.Material.touchTarget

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
