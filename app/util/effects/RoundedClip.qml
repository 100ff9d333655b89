import QtQuick
import Qt5Compat.GraphicalEffects

// Rounds the corners of a layer (a circle with `circle`): set it as the
// `layer.effect` of what is to be clipped, with `layer.enabled: true`.
OpacityMask {
    id: clip

    property real radius: 10
    property bool circle: false

    maskSource: Rectangle {
        parent: clip
        width: clip.width
        height: clip.height
        radius: clip.circle ? Math.min(width, height) / 2 : clip.radius
        visible: false
    }
}
