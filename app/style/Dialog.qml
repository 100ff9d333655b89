pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import Exam.Util

// Material's dialog with rounded corners.
M.Dialog {
    id: control

    background: ShadowedBackground {
        radius: Theme.shapes.cardRadius
        color: control.M.Material.dialogColor
        elevation: control.M.Material.elevation
    }
    header: M.Label {
        text: control.title
        visible: control.title
        elide: M.Label.ElideRight
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: Theme.typography.titleMedium
        background: null
    }
}
