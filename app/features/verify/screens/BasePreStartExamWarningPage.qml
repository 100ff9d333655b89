import QtQuick
import Exam.Core
import Exam.Verify

// The pre-start page: wide or narrow by the window's width.
Item {
    id: base
    objectName: "basePreStartExamWarningPage"
    property Router router
    property string routeName

    Loader {
        id: variant
        anchors.fill: parent
        sourceComponent: Breakpoints.isWide(base.width) ? wide : narrow
    }
    Binding { target: variant.item; property: "router"; value: base.router }
    Component { id: wide; PreStartExamWarningPage {} }
    Component { id: narrow; PreStartExamWarningMobilePage {} }
}
