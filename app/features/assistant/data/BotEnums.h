/*
 * Names the bots' categories and features and gives each enumerator its wire text for the EnumText
 * conversions.
 */
#pragma once

#include "core/enums/EnumText.h"

namespace exam {

enum class AssistantBotCategory { educational, administrative, support, general };
enum class AssistantBotFeature { lessonPlanning, newsManagement, userManagement };

template<>
struct EnumInfo<AssistantBotCategory>
{
    static constexpr std::string_view enumName = "AssistantBotCategory";
    static constexpr WireCase wireCase = WireCase::Name;
    // The texts are listed in the enumerators' order, one per enumerator.
    static constexpr std::array<std::string_view, 4> names = {"educational", "administrative", "support", "general"};
};

template<>
struct EnumInfo<AssistantBotFeature>
{
    static constexpr std::string_view enumName = "AssistantBotFeature";
    static constexpr WireCase wireCase = WireCase::Name;
    // Features travel in snake case: lessonPlanning is "lesson_planning" on the wire.
    static constexpr std::array<std::string_view, 3> names = {"lesson_planning", "news_management", "user_management"};
};

} // namespace exam
