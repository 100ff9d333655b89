import QtQuick
import QtQuick.Controls
import Exam.Core

// Shows one navigator's stack of pages, as the router publishes it. The
// StackView follows the router: one page more is a push, one less a pop,
// anything else replaces the whole stack.
Item {
    id: view

    property var router
    property var pages: []
    property bool wide: true

    readonly property alias depth: stack.depth
    readonly property Item currentItem: stack.currentItem

    onPagesChanged: sync()
    Component.onCompleted: sync()

    Component {
        id: hostComponent
        PageHost {}
    }

    Transition {
        id: slideIn
        XAnimator { from: view.width; to: 0; duration: 300; easing.type: Easing.InOutQuad }
    }
    Transition {
        id: slideOut
        XAnimator { from: 0; to: view.width; duration: 250; easing.type: Easing.InOutQuad }
    }
    Transition {
        id: stay
    }

    StackView {
        id: stack
        anchors.fill: parent
    }

    function keyAt(i) {
        return stack.get(i, StackView.DontLoad).pageKey
    }

    function props(page) {
        return { pageData: page, router: view.router, wide: Qt.binding(function() { return view.wide }) }
    }

    function sync() {
        if (!pages)
            return
        let common = 0
        while (common < stack.depth && common < pages.length && keyAt(common) === pages[common].key)
            ++common
        // A kept page only takes the new data when it changed (a shell's
        // nested pages), so that its screen is not rebuilt.
        for (let i = 0; i < common; ++i) {
            const item = stack.get(i, StackView.DontLoad)
            if (JSON.stringify(item.pageData) !== JSON.stringify(pages[i]))
                item.pageData = pages[i]
        }

        if (common === stack.depth && pages.length === common + 1) {
            const page = pages[common]
            stack.pushEnter = page.transition === "slideFromRight" ? slideIn : stay
            stack.pushExit = stay
            stack.push(hostComponent, props(page))
        } else if (common === pages.length && stack.depth === common + 1) {
            const leaving = stack.currentItem.pageData
            stack.popExit = leaving.transition === "slideFromRight" ? slideOut : stay
            stack.popEnter = stay
            stack.pop()
        } else if (common !== stack.depth || common !== pages.length) {
            const items = []
            for (let i = 0; i < pages.length; ++i)
                items.push({ item: hostComponent, properties: props(pages[i]) })
            stack.clear(StackView.Immediate)
            for (let j = 0; j < items.length; ++j)
                stack.push(items[j].item, items[j].properties, StackView.Immediate)
        }
    }
}
