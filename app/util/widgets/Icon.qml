import QtQuick
import Exam.Util

// An icon of the icon font, by its name ("logout", "support_agent"): the
// font's ligatures draw the name as one glyph. Arrows and other icons that
// point along the reading direction set `mirrorInRtl`.
Text {
    id: icon

    property string name
    property real size: 24
    property bool mirrorInRtl: false

    objectName: "icon_" + name
    text: name
    textFormat: Text.PlainText
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    color: Theme.colors.onSurfaceVariant
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true

    // Without the icon font the name comes out in letters, several times
    // wider than the icon: said in the log, where a missing font shows.
    onContentWidthChanged: drawnWidth => {
        if (name.length > 2 && drawnWidth > size * 1.5)
            console.warn("icon \"" + name + "\" is drawn in letters: the icon font did not load")
    }

    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.mirrorInRtl && icon.LayoutMirroring.enabled ? -1 : 1
    }
}
