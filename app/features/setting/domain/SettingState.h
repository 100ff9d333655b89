#pragma once

#include "core/either/Either.h"
#include "core/enums/ResponseStatus.h"
#include "features/setting/data/CurrentTimeModel.h"
#include "features/setting/domain/CurrencySetting.h"
#include "features/setting/domain/GoogleAssistantMode.h"
#include "features/setting/domain/LocaleSetting.h"
#include "json/OrderedJson.h"
#include "util/theme/FontFamily.h"
#include "util/theme/FontSize.h"
#include "util/theme/ThemeColor.h"
#include "util/theme/ThemeContrast.h"
#include "util/theme/ThemeMode.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

// The state of the settings service: the preferences it carries (the theme
// fields stay empty, the theme has its own fixed state; the locale, currency
// and assistant mode are fixed) and the outcome of the last server-time call.
struct SettingState
{
    std::optional<ThemeMode> themeType;
    std::optional<ThemeContrast> themeContrast;
    std::optional<ThemeColor> themeColor;
    std::optional<FontSize> fontSize;
    std::optional<FontFamily> fontFamily; // never set by this client
    ResponseStatus status = ResponseStatus::INIT;
    std::optional<CurrentTimeModel> currentTime;
    std::optional<QString> message;
    LocaleSetting locale = LocaleSetting::fa;
    CurrencySetting currency = CurrencySetting::automatic;
    GoogleAssistantMode googleAssistantMode = GoogleAssistantMode::blocked;

    // One key per field in field order, enums by name, empty fields as null.
    json::OrderedJson toJson() const;
    // Missing keys keep the initial values.
    static Result<SettingState> fromJson(const QJsonObject &json);

    // Only what the server-time call changes counts: the status, the last
    // answer and the last failure text.
    bool operator==(const SettingState &other) const
    {
        return status == other.status && currentTime == other.currentTime && message == other.message;
    }
};

} // namespace exam
