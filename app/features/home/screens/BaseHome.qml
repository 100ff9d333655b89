import QtQuick
import Exam.Core
import Exam.Exam
import Exam.User

// The content of "/home": the exam catalogue for the window's width. It
// keeps the user notifier alive while it is shown.
Item {
    id: home

    property Router router
    property string routeName
    readonly property string screenName: "BaseHome"
    readonly property bool wide: Breakpoints.isWide(width > 0 ? width : (Window.window ? Window.window.width : 0))

    UserWatch {}

    Loader {
        id: catalogue
        anchors.fill: parent
        sourceComponent: home.wide ? wideCatalogue : narrowCatalogue
    }
    Component {
        id: wideCatalogue
        ExamsPage {}
    }
    Component {
        id: narrowCatalogue
        ExamsPageMobile {}
    }
    Binding {
        target: catalogue.item
        property: "router"
        value: home.router
    }
}
