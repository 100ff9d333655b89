import QtQuick

// A ring drawn to `value` (0..1) of a turn over a faint full track, so that
// it reads as a gauge. It paints again only when the value changes (and
// when the canvas itself needs it, e.g. on a resize).
Canvas {
    id: ring
    required property real value
    property real stroke: 3
    property color color: "#1976d2"
    property color trackColor: Qt.rgba(color.r, color.g, color.b, 0.15)
    onValueChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const v = Math.max(0, Math.min(1, value))
        ctx.lineWidth = stroke
        const r = Math.min(width, height) / 2 - stroke
        ctx.strokeStyle = trackColor
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, Math.max(0, r), 0, 2 * Math.PI)
        ctx.stroke()
        ctx.strokeStyle = color
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, Math.max(0, r), -Math.PI / 2, -Math.PI / 2 + v * 2 * Math.PI)
        ctx.stroke()
    }
}
