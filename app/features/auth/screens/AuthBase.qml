import QtQuick
import QtQuick.Controls
import Exam.Auth
import Exam.Core
import Exam.Util

// The sign-in frame: the wide page when the window is wider than tall, the
// narrow page otherwise, around the form of the current sign-in route; and
// the failure snack bar.
Item {
    id: frame

    property string screenName: "AuthBase"
    property Router router
    property string routeName
    property routePage page

    readonly property bool landscape: width > height

    AuthBaseModel {
        id: model
        onFailure: message => snackBar.show(message)
    }

    // Wide page.
    Rectangle {
        id: desktopPage
        objectName: "authPageDesktop"
        anchors.fill: parent
        opacity: frame.landscape ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.colors.surfaceContainerLowest }
            GradientStop { position: 1; color: Theme.colors.primaryContainer }
        }

        LogoRow {
            id: desktopLogo
            anchors.top: parent.top
            anchors.topMargin: 24
            anchors.horizontalCenter: parent.horizontalCenter
            tint: Theme.colors.primary
            logoSize: 40
            textHeight: 30
        }

        Rectangle {
            id: card
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, frame.width > 500 ? 800 : parent.width)
            height: Math.min(parent.height - desktopLogo.height - 80, frame.width > 500 ? 500 : parent.height)
            radius: Theme.shapes.cardRadius
            color: Theme.colors.surface

            // The titles and the form, scrolled when the card is too short
            // for them (a low window, the code form's extra buttons).
            CentredScroll {
                objectName: "authDesktopScroll"
                anchors.fill: parent
                anchors.margins: 24
                centred: false
                spacing: 0

                Column {
                    id: titles
                    width: parent.width
                    spacing: 8

                    Text {
                        width: parent.width
                        text: "وارد آزمون شوید"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font.family: Theme.textFontFamily
                        font.pixelSize: 40
                        font.bold: true
                        color: Theme.colors.onSurface
                    }
                    Text {
                        width: parent.width
                        text: "اطلاعات خود را  برای ورود وارد کنید"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font.family: Theme.textFontFamily
                        font.pixelSize: 20
                        color: Theme.colors.onSurfaceVariant
                    }
                }
                Item { width: 1; height: 40 }
                FrameContent {
                    objectName: "desktopFormHost"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 500)
                    height: implicitHeight
                    active: frame.landscape
                    page: frame.page
                    router: frame.router
                }
            }
        }
    }

    // Narrow page.
    Rectangle {
        id: mobilePage
        objectName: "authPageMobile"
        anchors.fill: parent
        color: Theme.colors.surface
        opacity: frame.landscape ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }

        // The logo and the form, centred when they fit and scrolled when
        // the window is too short for them.
        CentredScroll {
            objectName: "authMobileScroll"
            anchors.fill: parent
            padding: 20

            LogoRow {
                anchors.horizontalCenter: parent.horizontalCenter
                tint: Theme.colors.primary
                logoSize: 40
                textHeight: 30
            }
            FrameContent {
                objectName: "mobileFormHost"
                x: 20
                width: parent.width - 40
                height: implicitHeight
                active: !frame.landscape
                page: frame.page
                router: frame.router
            }
        }
    }

    // Failure snack bar: " خطا" over the message, in the error colour;
    // a horizontal swipe dismisses it.
    SnackBar {
        id: snackBar
        objectName: "failureSnackBar"
        title: " خطا"
        error: true
    }

    // A column of parts that scrolls when it is taller than the view; when
    // it fits, it is centred vertically (or kept at the top).
    component CentredScroll: Flickable {
        id: scroll
        property bool centred: true
        property real padding: 0
        property alias spacing: column.spacing
        default property alias parts: column.data

        contentWidth: width
        contentHeight: Math.max(height, column.height)
        boundsBehavior: Flickable.StopAtBounds
        // Only a column taller than the view scrolls.
        interactive: column.height > height
        clip: true
        ScrollBar.vertical: ScrollBar { policy: scroll.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            id: column
            objectName: scroll.objectName + "Content"
            y: scroll.centred ? Math.max(0, (scroll.height - height) / 2) : 0
            width: scroll.width
            topPadding: scroll.padding
            bottomPadding: scroll.padding
            spacing: 20
        }
    }
}
