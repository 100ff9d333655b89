import QtQuick
import QtQuick.Controls
import Exam.Core

// Shows one navigator's stack of pages, as the router publishes it. The
// StackView follows the router by key: one page more is a push, one less a
// pop, anything else replaces the pages after the ones both stacks share.
Item {
    id: view

    property Router router
    property list<routePage> pages
    property bool wide: true

    readonly property alias depth: stack.depth
    readonly property Item currentItem: stack.currentItem

    implicitHeight: currentItem ? currentItem.implicitHeight : 0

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

    function hostAt(i: int): PageHost {
        return stack.get(i, StackView.DontLoad) as PageHost
    }

    function props(page: routePage): var {
        // Bound, not copied: a nested navigator may be handed its pages
        // before its router.
        return { page: page, router: Qt.binding(() => view.router), wide: Qt.binding(() => view.wide) }
    }

    function sync() {
        let common = 0
        while (common < stack.depth && common < pages.length && hostAt(common).page.key === pages[common].key)
            ++common
        // A kept page only takes the new value when it changed (a shell's
        // nested pages), so that its screen is not rebuilt.
        for (let i = 0; i < common; ++i) {
            const host = hostAt(i)
            if (!host.page.equals(pages[i]))
                host.page = pages[i]
        }

        if (common === stack.depth && pages.length === common + 1) {
            const page = pages[common]
            stack.pushEnter = page.slidesIn ? slideIn : stay
            stack.pushExit = stay
            stack.push(hostComponent, props(page))
        } else if (common === pages.length && stack.depth === common + 1) {
            stack.popExit = hostAt(common).page.slidesIn ? slideOut : stay
            stack.popEnter = stay
            stack.pop()
        } else if (common !== stack.depth || common !== pages.length) {
            // The pages both stacks share stay as they are (a catalogue under
            // the exam's steps keeps its state and is not built again); only
            // what follows them is replaced.
            // Replaced rather than popped first, so that a kept page never
            // shows (and starts what it does while shown) in between.
            let j = common
            if (common === 0) {
                stack.clear(StackView.Immediate)
            } else if (stack.depth > common && pages.length > common) {
                stack.replace(hostAt(common), hostComponent, props(pages[common]), StackView.Immediate)
                ++j
            } else if (stack.depth > common) {
                stack.pop(hostAt(common - 1), StackView.Immediate)
            }
            for (; j < pages.length; ++j)
                stack.push(hostComponent, props(pages[j]), StackView.Immediate)
        }
    }
}
