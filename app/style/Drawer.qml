pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M

// Material's drawer, its sheet drawn without a shader effect.
M.Drawer {
    id: control

    background: ShadowedBackground {
        color: control.M.Material.dialogColor
        elevation: control.position > 0 ? control.M.Material.elevation : 0
        fullHeight: true

        // The edge line of a drawer that casts no shadow.
        Rectangle {
            readonly property bool horizontal: control.edge === Qt.LeftEdge || control.edge === Qt.RightEdge
            width: horizontal ? 1 : parent.width
            height: horizontal ? parent.height : 1
            color: control.M.Material.dividerColor
            x: control.edge === Qt.LeftEdge ? parent.width - 1 : 0
            y: control.edge === Qt.TopEdge ? parent.height - 1 : 0
            visible: !control.dim && control.M.Material.elevation === 0
        }
    }
}
