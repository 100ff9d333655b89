import QtQuick
import QtQuick.Controls.Material as M
import Exam.Util

// A frame is a card of the theme: its colour, its radius, no elevation.
M.Frame {
    background: Rectangle {
        radius: Theme.shapes.cardRadius
        color: Theme.colors.surfaceContainerLowest
    }
}
