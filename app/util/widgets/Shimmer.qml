import QtQuick

// A light band that sweeps across the item, from the reading-order start to
// its end, while something in it is loading. Laid over the content and
// rounded like it: a gradient rather than a shader, so it draws on every
// back end.
Rectangle {
    id: shimmer

    property color highlight: "white"
    property bool running: true
    property int passDuration: 1000
    // Where the band's middle is, from the start edge (0) to the end (1);
    // it starts and ends a band's width outside the item.
    property real sweep
    readonly property real bandHalfWidth: 0.35
    readonly property real bandMiddle: LayoutMirroring.enabled ? 1 - sweep : sweep

    // The band's colour at a position across the item.
    function shade(at: real): color {
        const strength = Math.max(0, 1 - Math.abs(at - bandMiddle) / bandHalfWidth)
        return Qt.rgba(highlight.r, highlight.g, highlight.b, 0.7 * strength)
    }

    color: "transparent"
    visible: running
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: shimmer.shade(0) }
        GradientStop { position: 0.125; color: shimmer.shade(0.125) }
        GradientStop { position: 0.25; color: shimmer.shade(0.25) }
        GradientStop { position: 0.375; color: shimmer.shade(0.375) }
        GradientStop { position: 0.5; color: shimmer.shade(0.5) }
        GradientStop { position: 0.625; color: shimmer.shade(0.625) }
        GradientStop { position: 0.75; color: shimmer.shade(0.75) }
        GradientStop { position: 0.875; color: shimmer.shade(0.875) }
        GradientStop { position: 1; color: shimmer.shade(1) }
    }

    NumberAnimation {
        target: shimmer
        property: "sweep"
        from: -shimmer.bandHalfWidth
        to: 1 + shimmer.bandHalfWidth
        duration: shimmer.passDuration
        loops: Animation.Infinite
        running: shimmer.running
    }
}
