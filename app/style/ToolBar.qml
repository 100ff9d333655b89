pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M

// Material's tool bar, its fill drawn without a shader effect.
M.ToolBar {
    id: control

    background: ShadowedBackground {
        implicitHeight: 48
        color: control.M.Material.toolBarColor
        elevation: control.M.Material.elevation
        fullWidth: true
    }
}
