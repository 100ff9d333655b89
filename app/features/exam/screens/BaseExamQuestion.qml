import QtQuick
import Exam.Core
import Exam.Exam

// The question page: the wide page's fixed questions or the narrow live exam.
Item {
    id: base
    property var router
    property string routeName
    property string screenName: "BaseExamQuestion"

    Loader {
        anchors.fill: parent
        sourceComponent: Breakpoints.isWide(base.width) ? wide : narrow
    }
    Component { id: wide; ExamQuestionDesktop { router: base.router } }
    Component { id: narrow; ExamQuestionPage { router: base.router } }
}
