import QtQuick
import Exam.Core

// The security test page: the desktop screen above the tablet width, the
// mobile one up to it.
Item {
    id: base
    objectName: "baseAppUsageTestPage"
    property Router router
    property string routeName

    Loader {
        anchors.fill: parent
        sourceComponent: Breakpoints.isWide(base.width) ? wide : narrow
    }
    Component { id: wide; AppUsageTestDesktopScreen {} }
    Component { id: narrow; AppUsageTestMobileScreen {} }
}
