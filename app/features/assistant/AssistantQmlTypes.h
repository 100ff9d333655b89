#pragma once

#include "features/assistant/domain/AssistantService.h"
#include "features/assistant/screens/AssistantChatModel.h"

#include <QQmlEngine>

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).
namespace exam::qml {

struct AssistantChatModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::AssistantChatModel)
    QML_NAMED_ELEMENT(AssistantChatModel)
};

struct AssistantServiceForeign
{
    Q_GADGET
    QML_FOREIGN(exam::AssistantService)
    QML_NAMED_ELEMENT(AssistantService)
    QML_UNCREATABLE("Reached through AssistantChatModel")
};

} // namespace exam::qml
