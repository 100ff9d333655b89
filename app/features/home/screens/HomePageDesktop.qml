import QtQuick
import Exam

PlaceholderFrame {
    screenName: "HomePageDesktop"
}
