import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Exam.Util

// A round button showing one icon of the icon font. Plain it is a tool
// button; `filled` gives it the primary colour with the icon on top.
// Disabled, a filled button keeps a faint disc with a dim icon of the
// surface's own colour: its light icon on the disabled fill would be all but
// invisible.
RoundButton {
    id: button

    property string iconName
    property real iconSize: 24
    property color iconColor: !filled ? Theme.colors.onSurfaceVariant
                            : enabled ? Theme.colors.onPrimary : Theme.colors.onSurface
    // How far the icon is drawn from its place, sideways (an entrance slides it).
    property real iconShift: 0
    property bool filled: false
    property bool mirrorInRtl: false

    flat: !filled
    padding: 8
    M.Material.background: filled ? Theme.colors.primary : "transparent"
    M.Material.elevation: 0
    focusPolicy: Qt.TabFocus

    contentItem: Icon {
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
        mirrorInRtl: button.mirrorInRtl
        opacity: button.enabled ? 1 : 0.38
        transform: Translate { x: button.iconShift }
    }
}
