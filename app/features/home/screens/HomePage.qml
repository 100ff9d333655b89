import QtQuick
import Exam

PlaceholderPage {
    screenName: "HomePage"
}
