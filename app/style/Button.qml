pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import Exam.Util

// Material's button with the theme's shape: fully rounded.
M.Button {
    id: control

    background: ShadowedBackground {
        implicitWidth: 64
        implicitHeight: control.M.Material.buttonHeight
        radius: Math.min(height / 2, Theme.shapes.buttonRadius)
        color: !control.enabled ? control.M.Material.buttonDisabledColor
             : control.highlighted ? control.M.Material.highlightedButtonColor
             : control.M.Material.buttonColor

        elevation: control.enabled && control.M.Material.buttonColor.a > 0 ? control.M.Material.elevation : 0

        StateLayer {
            width: parent.width
            height: parent.height
            radius: parent.radius
            enabled: control.enabled
            pressed: control.down
            focused: control.visualFocus
            hovered: control.hovered
            color: control.flat && control.highlighted ? control.M.Material.highlightedRippleColor
                                                       : control.M.Material.rippleColor
        }
    }

    // In whichever background the button is given.
    FocusRing {
        parent: control.background
        shown: control.visualFocus
    }
}
