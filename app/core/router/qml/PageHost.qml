import QtQuick
import Exam

// One entry of a navigator's stack: a screen, or a frame (sign-in frame,
// desktop home frame, narrow exam shell) around a nested navigator.
Item {
    id: host

    property var pageData
    property var router
    property bool wide: true
    readonly property string pageKey: pageData ? pageData.key : ""

    Loader {
        anchors.fill: parent
        sourceComponent: {
            switch (host.pageData.frame) {
            case "authShell":
                return authShell
            case "homeRoot":
                return host.wide ? homeRootWide : plainScreen
            case "homeShell":
                return host.wide ? homeShellWide : homeShellNarrow
            default:
                return plainScreen
            }
        }
    }

    Component {
        id: plainScreen
        ScreenLoader { screen: host.pageData.screen; page: host.pageData; router: host.router }
    }
    // The nested navigator. Loaded by URL: a RouterView holds PageHosts, so
    // naming the type here would make the two files depend on each other.
    Component {
        id: nestedView
        Loader {
            source: ScreenRegistry.urlFor("RouterView")
            onLoaded: {
                item.router = Qt.binding(() => host.router)
                item.wide = Qt.binding(() => host.wide)
                item.pages = Qt.binding(() => host.pageData.nested)
            }
        }
    }
    Component {
        id: authShell
        ScreenLoader { screen: "AuthBase"; page: host.pageData; router: host.router; child: nestedView }
    }
    Component {
        id: homeRootWide
        ScreenLoader { screen: "HomePageDesktop"; page: host.pageData; router: host.router; child: plainScreen }
    }
    Component {
        id: homeShellWide
        ScreenLoader { screen: "HomePageDesktop"; page: host.pageData; router: host.router; child: nestedView }
    }
    Component {
        id: homeShellNarrow
        ScreenLoader { screen: "BaseVerifyMobilePage"; page: host.pageData; router: host.router; child: nestedView }
    }
}
