import QtQuick
import Exam

PlaceholderPage {
    screenName: "WaitingPageMobile"
}
