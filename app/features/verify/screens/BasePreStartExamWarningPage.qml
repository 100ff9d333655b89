import QtQuick
import Exam.Core
import Exam.Verify

// The pre-start page: wide or narrow by the window's width. Its own width
// would not do: inside the desktop frame the rail takes a part of a window
// that is wide all the same.
Item {
    id: base
    objectName: "basePreStartExamWarningPage"
    property Router router
    property string routeName

    Loader {
        id: variant
        anchors.fill: parent
        // Nothing is built before the page is in a window, whose width is
        // then known.
        active: base.Window.window !== null
        sourceComponent: Breakpoints.isWide(base.Window.width) ? wide : narrow
    }
    Binding { target: variant.item; property: "router"; value: base.router }
    Component { id: wide; PreStartExamWarningPage {} }
    Component { id: narrow; PreStartExamWarningMobilePage {} }
}
