pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import Exam.Util

// Material's popup with the theme's popup corners.
M.Popup {
    id: control

    background: Rectangle {
        radius: Theme.shapes.popupRadius
        color: control.M.Material.dialogColor

        layer.enabled: control.M.Material.elevation > 0
        layer.effect: ElevationEffect {
            elevation: control.M.Material.elevation
        }
    }
}
