import QtQuick
import Exam.Core
import Exam.Exam

Item {
    id: base
    property var router
    Loader {
        anchors.fill: parent
        sourceComponent: Breakpoints.isWide(base.width) ? wide : narrow
    }
    Component { id: wide; ExamDetail { router: base.router } }
    Component { id: narrow; ExamDetailMobile { router: base.router } }
}
