import QtQuick

// A ring drawn to `value` (0..1) of a turn. It paints again only when the
// value changes (and when the canvas itself needs it, e.g. on a resize).
Canvas {
    id: ring
    required property real value
    property real stroke: 3
    property color color: "#1976d2"
    onValueChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const v = Math.max(0, Math.min(1, value))
        ctx.lineWidth = stroke
        ctx.strokeStyle = color
        ctx.beginPath()
        const r = Math.min(width, height) / 2 - stroke
        ctx.arc(width / 2, height / 2, Math.max(0, r), -Math.PI / 2, -Math.PI / 2 + v * 2 * Math.PI)
        ctx.stroke()
    }
}
