import QtQuick
import Exam

PlaceholderFrame {
    screenName: "BaseVerifyMobilePage"
}
