import QtQuick
import Exam.Core
import Exam.Exam
import Exam.MediaManager
import Exam.User

// The content of "/home": the exam catalogue for the window's width. It
// keeps the user notifier and the transfer table alive while it is shown:
// a transfer the catalogue started (the app bar's model downloads) runs on
// when what started it goes, as the narrow catalogue's profile tab does.
Item {
    id: home

    property Router router
    property string routeName
    readonly property string screenName: "BaseHome"
    readonly property bool wide: Breakpoints.isWide(width > 0 ? width : (Window.window ? Window.window.width : 0))

    UserWatch {}
    StorageServiceWatch {}
    ExamWatch {}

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
