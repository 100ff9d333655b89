pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material.impl

// A control's filled background with Material's shadow under it. The shadow
// is a shader effect on a copy of the shape drawn beneath this one, never an
// effect on the shape itself: Qt Quick's software back end (what Qt falls
// back to without a working GPU driver) draws no shader effects, and a
// control whose own background went through one would lose its fill there,
// leaving its text on nothing. Without shader effects only the shadow goes.
Rectangle {
    id: root

    property int elevation: 0
    property bool fullWidth: false
    property bool fullHeight: false

    Rectangle {
        objectName: "shadowCaster"
        // Beneath the parent's own fill.
        z: -1
        anchors.fill: parent
        radius: root.radius
        color: root.color
        visible: root.elevation > 0 && root.GraphicsInfo.api !== GraphicsInfo.Software
        layer.enabled: visible
        layer.effect: ElevationEffect {
            elevation: root.elevation
            fullWidth: root.fullWidth
            fullHeight: root.fullHeight
        }
    }
}
