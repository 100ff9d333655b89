import QtQuick
import Exam.Exam
import Exam.Shared

// The exam detail: the proctor console for an administrator, otherwise the
// examinee's detail (also while the profile is still loading).
Item {
    id: base
    property var router
    property string routeName
    property string screenName: "BaseDetailExamRole"

    ExamUserWatch { id: user }
    readonly property bool admin: user.notifier !== null && user.notifier.loaded && user.notifier.role === "admin"

    Loader {
        anchors.fill: parent
        sourceComponent: base.admin ? adminPage : platform
    }
    Component { id: adminPage; PlaceholderPage { objectName: "onlineExamDetailAdminPage"; routeName: "OnlineExamDetailAdminPage" } }
    Component { id: platform; BaseDetailExamPlatform { router: base.router } }
}
