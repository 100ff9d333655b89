import QtQuick
import Exam

PlaceholderPage {
    screenName: "TaskManagerHomeScreen"
}
