pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import Exam.Util

// Material's round button, its fill drawn without a shader effect.
M.RoundButton {
    id: control

    background: ShadowedBackground {
        implicitWidth: control.M.Material.buttonHeight
        implicitHeight: control.M.Material.buttonHeight
        radius: control.radius
        // Disabled, a filled button keeps a faint disc of the surface's own
        // colour, so that it still shows where it is.
        color: !control.enabled ? (control.flat ? "transparent"
                                                : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g,
                                                          Theme.colors.onSurface.b, 0.12))
             : control.checked || control.highlighted ? control.M.Material.highlightedButtonColor
             : control.M.Material.buttonColor
        // A transparent button is a flat one: no shadow either.
        elevation: control.enabled && control.M.Material.buttonColor.a > 0 ? control.M.Material.elevation : 0

        Rectangle {
            anchors.fill: parent
            radius: control.radius
            visible: control.enabled && (control.hovered || control.visualFocus || control.down)
            color: control.M.Material.rippleColor
        }
    }

    // In whichever background the button is given.
    FocusRing {
        parent: control.background
        shown: control.visualFocus
    }
}
