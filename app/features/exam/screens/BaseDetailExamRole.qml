import QtQuick
import Exam.Core
import Exam.Exam

// The exam detail: the proctor console for an administrator, otherwise the
// examinee's detail (also while the profile is still loading).
Item {
    id: base
    property Router router
    property string routeName
    property string screenName: "BaseDetailExamRole"

    ExamUserWatch { id: user }
    readonly property bool admin: user.notifier !== null && user.notifier.loaded && user.notifier.role === "admin"

    Loader {
        id: variant
        anchors.fill: parent
        sourceComponent: base.admin ? adminPage : platform
    }
    // Handed to the page by a Binding, not inside the components: qmllint
    // checks a component's use of this file's ids only in a file that binds
    // its components, and Qt 6.4's Loader cannot load a bound component.
    Binding { target: variant.item; property: "router"; value: base.router }
    // The console belongs to the proctoring feature, which names it.
    Component { id: adminPage; ScreenLoader { screen: "OnlineExamDetailAdminPage" } }
    Component { id: platform; BaseDetailExamPlatform {} }
}
