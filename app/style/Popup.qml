pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import Exam.Util

// Material's popup with the theme's popup corners.
M.Popup {
    id: control

    background: ShadowedBackground {
        radius: Theme.shapes.popupRadius
        color: control.M.Material.dialogColor
        elevation: control.M.Material.elevation
    }
}
