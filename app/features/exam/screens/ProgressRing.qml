import QtQuick

// A ring drawn to `value` (0..1) of a turn over a faint full track, so that
// it reads as a gauge. The arc is drawn in steps of about a pixel along the
// ring (rounded up, so it only empties at the end): a finer change of the
// value would not change what shows, and each repaint of the canvas redraws
// the window. It paints again only when the drawn step changes (and when the
// canvas itself needs it, e.g. on a resize).
Canvas {
    id: ring
    required property real value
    property real stroke: 3
    property color color: "#1976d2"
    property color trackColor: Qt.rgba(color.r, color.g, color.b, 0.15)
    readonly property real radius: Math.max(0, Math.min(width, height) / 2 - stroke)
    readonly property int steps: Math.max(1, Math.floor(2 * Math.PI * radius))
    readonly property real drawn: Math.ceil(Math.max(0, Math.min(1, value)) * steps) / steps
    onDrawnChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.lineWidth = stroke
        ctx.strokeStyle = trackColor
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, radius, 0, 2 * Math.PI)
        ctx.stroke()
        ctx.strokeStyle = color
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, radius, -Math.PI / 2, -Math.PI / 2 + drawn * 2 * Math.PI)
        ctx.stroke()
    }
}
