pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material as M

// Material's pane, its fill drawn without a shader effect.
M.Pane {
    id: control

    background: ShadowedBackground {
        color: control.M.Material.backgroundColor
        radius: control.M.Material.elevation > 0 ? 2 : 0
        elevation: control.enabled ? control.M.Material.elevation : 0
    }
}
