import QtQuick
import Exam.Shared

PlaceholderFrame {
    screenName: "BaseVerifyMobilePage"
}
