pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import Exam.Util

// Material's check box with a plain round tint behind its box for the
// ripple (see StateLayer) and a ring around it for keyboard focus.
M.CheckBox {
    id: control

    indicator: CheckIndicator {
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        control: control

        Item {
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            width: 32
            height: 32
            z: -1

            StateLayer {
                anchors.fill: parent
                radius: width / 2
                enabled: control.enabled
                pressed: control.down
                focused: control.visualFocus
                hovered: control.hovered
                color: control.checked ? control.M.Material.highlightedRippleColor : control.M.Material.rippleColor
            }
            FocusRing {
                radius: width / 2
                shown: control.visualFocus
            }
        }
    }
}
