import QtQuick
import QtQuick.Shapes

// A ring drawn to `value` (0..1) of a turn over a faint full track, so that
// it reads as a gauge. The arc is drawn in steps of about a pixel along the
// ring (rounded up, so it only empties at the end): a finer change of the
// value would not change what shows, and each change of the arc redraws it.
// Its paths are geometry, so a step costs one frame and no texture upload.
Shape {
    id: ring
    required property real value
    property real stroke: 3
    property color color: "#1976d2"
    property color trackColor: Qt.rgba(color.r, color.g, color.b, 0.15)
    readonly property real radius: Math.max(0, Math.min(width, height) / 2 - stroke)
    readonly property int steps: Math.max(1, Math.floor(2 * Math.PI * radius))
    readonly property real drawn: Math.ceil(Math.max(0, Math.min(1, value)) * steps) / steps
    antialiasing: true

    ShapePath {
        strokeWidth: ring.stroke
        strokeColor: ring.trackColor
        fillColor: "transparent"
        capStyle: ShapePath.FlatCap
        PathAngleArc {
            centerX: ring.width / 2; centerY: ring.height / 2
            radiusX: ring.radius; radiusY: ring.radius
            startAngle: 0; sweepAngle: 360
        }
    }
    ShapePath {
        objectName: "arc"
        strokeWidth: ring.stroke
        strokeColor: ring.color
        fillColor: "transparent"
        capStyle: ShapePath.FlatCap
        PathAngleArc {
            centerX: ring.width / 2; centerY: ring.height / 2
            radiusX: ring.radius; radiusY: ring.radius
            startAngle: -90; sweepAngle: ring.drawn * 360
        }
    }
}
