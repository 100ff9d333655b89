#pragma once

#include "Application.h"
#include "ExamService.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "features/media_manager/domain/ModelManagerService.h"
#include "features/media_manager/screens/FirstRunPreference.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

#include <gtest/gtest.h>

namespace exam::testing {

// The whole application on a first run (no first-run mark, an empty models
// folder) against an isolated local exam service; launch() loads the root.
class FirstRunFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        QSettings().remove(FirstRunPreference::key);
        env = std::make_unique<TestContainer>(service);
        ProviderContainer::setCurrent(&env->container);
        Translator::instance().initialise();
        modelsDir = ModelManagerService::getModelsDirectory().right();
        QDir(modelsDir).removeRecursively();
        router = env->container.read(routerProvider);
    }

    void TearDown() override
    {
        engine.reset();
        ProviderContainer::setCurrent(nullptr);
    }

    void launch()
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        Application::loadRoot(*engine);
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        ASSERT_NE(window, nullptr);
    }

    // The visible item of that name in the window.
    QQuickItem *find(const QString &name) const { return window ? findVisible(window->contentItem(), name) : nullptr; }

    // The item of that name in the window, shown or not. Searches the visual
    // tree: pages in a stack have no object parent.
    QQuickItem *findAny(const QString &name) const { return window ? findIn(window->contentItem(), name) : nullptr; }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
    QString modelsDir;

private:
    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }
};

} // namespace exam::testing
