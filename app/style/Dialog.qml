pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import Exam.Util

// Material's dialog with rounded corners.
M.Dialog {
    id: control

    background: Rectangle {
        radius: Theme.shapes.cardRadius
        color: control.M.Material.dialogColor

        layer.enabled: control.M.Material.elevation > 0
        layer.effect: ElevationEffect {
            elevation: control.M.Material.elevation
        }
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
