pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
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

        Ripple {
            clipRadius: Math.min(height / 2, Theme.shapes.buttonRadius)
            width: parent.width
            height: parent.height
            pressed: control.pressed
            anchor: control
            active: enabled && (control.down || control.visualFocus || control.hovered)
            color: control.flat && control.highlighted ? control.M.Material.highlightedRippleColor
                                                       : control.M.Material.rippleColor
        }
    }
}
