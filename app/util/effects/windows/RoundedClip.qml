import QtQuick

// The Windows build's RoundedClip: Qt5Compat's graphical effects are not in
// the Windows Qt here, so the layer is drawn as it is, with square corners.
// Same properties as the other builds' clip.
ShaderEffect {
    property real radius: 10
    property bool circle: false
    // The layer, set by `layer.effect`.
    property variant source
}
