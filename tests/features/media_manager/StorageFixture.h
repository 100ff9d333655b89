/*
 * Gives each storage test its own test container over the local exam service, with the storage and
 * model-manager services kept alive by subscriptions, and an empty models folder. SetUp makes the
 * container current before it watches the providers. TearDown releases the subscriptions before it
 * clears the current container. The helpers seed generated models, list and hash files, wait for
 * callback results and find tasks in the storage table by model name.
 */
#pragma once

#include "ExamService.h"
#include "TestContainer.h"
#include "Wait.h"

#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/ModelManagerService.h"
#include "features/media_manager/domain/StorageService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace exam::testing {

// One isolated world of the local exam service, a container wired to it and
// an empty models folder.
class StorageFixture : public ::testing::Test
{
protected:
    // Order matters here: the container must be current before the providers are watched, and the
    // two subscriptions keep both services alive for the whole test.
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        ProviderContainer::setCurrent(&env->container);
        storageHandle = env->container.watch(storageServiceProvider);
        storage = storageHandle.get<StorageService>();
        managerHandle = env->container.watch(modelManagerServiceProvider);
        manager = managerHandle.get<ModelManagerService>();
        const auto directory = ModelManagerService::getModelsDirectory();
        ASSERT_TRUE(directory.isRight());
        modelsDir = directory.right();
        // The folder is removed and then recreated, so files left by an earlier test never count
        // in this one.
        QDir(modelsDir).removeRecursively();
        QDir().mkpath(modelsDir);
    }

    void TearDown() override
    {
        managerHandle.release();
        storageHandle.release();
        ProviderContainer::setCurrent(nullptr);
    }

    // A model list of generated files: name → size.
    QJsonArray generatedModels(const QList<QPair<QString, int>> &models)
    {
        QJsonArray list;
        for (const auto &[name, size] : models)
            list.append(QJsonObject{{"name", name}, {"size", size}, {"seed", name}});
        return service.setModels(list);
    }

    QStringList filesIn(const QString &dir) const
    {
        // Hidden files are included and the list is sorted by name; a folder that is absent or
        // unreadable gives an empty list.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    static QString sha1Of(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives an empty string instead of a hash.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&file);
        return QString::fromLatin1(hash.result().toHex());
    }

    template<typename T>
    T await(std::optional<T> &slot)
    {
        // On timeout the expectation fails and a failure with an empty message is returned, so the
        // caller's checks fail instead of throwing on an empty optional.
        EXPECT_TRUE(waitUntil([&] { return slot.has_value(); }));
        return slot.value_or(T::left({}));
    }

    std::optional<ItemStorageState> taskNamed(const QString &name) const
    {
        // Returns the first task whose model name matches, or none. Callers dereference the result
        // directly, so the task must already exist when they call.
        for (const ItemStorageState &task : storage->state().tasks())
            if (task.modelName == name)
                return task;
        return std::nullopt;
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    ProviderSubscription storageHandle;
    ProviderSubscription managerHandle;
    // Borrowed from the subscriptions above; these pointers stay valid only while those
    // subscriptions hold their services.
    StorageService *storage = nullptr;
    ModelManagerService *manager = nullptr;
    QString modelsDir;
};

} // namespace exam::testing
