import QtQuick
import Exam

PlaceholderPage {
    screenName: "BaseDetailExamRole"
}
