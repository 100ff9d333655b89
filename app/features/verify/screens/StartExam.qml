import QtQuick
import Exam.Shared

PlaceholderPage {
    screenName: "StartExam"
}
