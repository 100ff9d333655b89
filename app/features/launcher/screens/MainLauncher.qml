import QtQuick
import Exam

PlaceholderPage {
    screenName: "MainLauncher"
}
