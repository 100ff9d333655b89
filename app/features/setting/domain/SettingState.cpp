/*
 * Converts the settings state to and from JSON, writing every field and reading each one back with
 * a fallback for the missing ones.
 */
#include "features/setting/domain/SettingState.h"

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

using namespace Qt::StringLiterals;

namespace exam {

json::OrderedJson SettingState::toJson() const
{
    // Every field is written, empty optionals included, so the output always carries the same
    // eleven keys in declaration order.
    return json::OrderedJson::object({
        {u"themeType"_s, jsonout::value(themeType)},
        {u"themeContrast"_s, jsonout::value(themeContrast)},
        {u"themeColor"_s, jsonout::value(themeColor)},
        {u"fontSize"_s, jsonout::value(fontSize)},
        {u"fontFamily"_s, jsonout::value(fontFamily)},
        {u"status"_s, jsonout::value(status)},
        {u"currentTime"_s, jsonout::value(currentTime)},
        {u"message"_s, jsonout::value(message)},
        {u"locale"_s, jsonout::value(locale)},
        {u"currency"_s, jsonout::value(currency)},
        {u"googleAssistantMode"_s, jsonout::value(googleAssistantMode)},
    });
}

Result<SettingState> SettingState::fromJson(const QJsonObject &json)
{
    // Each read goes through f; at the end, f.result decides between the state and a failure.
    JsonFields f(json, u"SettingState"_s);
    SettingState state;
    // Theme fields stay empty when their key is missing.
    state.themeType = f.enumeration<ThemeMode>(u"themeType"_s);
    state.themeContrast = f.enumeration<ThemeContrast>(u"themeContrast"_s);
    state.themeColor = f.enumeration<ThemeColor>(u"themeColor"_s);
    state.fontSize = f.enumeration<FontSize>(u"fontSize"_s);
    state.fontFamily = f.enumeration<FontFamily>(u"fontFamily"_s);
    // Non-optional fields fall back to the defaults of a fresh state: a missing "status" leaves
    // INIT, a missing "locale" leaves fa.
    state.status = f.enumeration<ResponseStatus>(u"status"_s).value_or(state.status);
    // A nested current time is parsed by CurrentTimeModel::fromJson.
    state.currentTime = f.record<CurrentTimeModel>(u"currentTime"_s, &CurrentTimeModel::fromJson);
    state.message = f.text(u"message"_s);
    state.locale = f.enumeration<LocaleSetting>(u"locale"_s).value_or(state.locale);
    state.currency = f.enumeration<CurrencySetting>(u"currency"_s).value_or(state.currency);
    state.googleAssistantMode =
        f.enumeration<GoogleAssistantMode>(u"googleAssistantMode"_s).value_or(state.googleAssistantMode);
    return f.result(std::move(state));
}

} // namespace exam
