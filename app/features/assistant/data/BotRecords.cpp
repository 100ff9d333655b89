/*
 * Reads the bot catalogue's records from JSON and writes them back. Each fromJson fills one
 * optional field per key through a JsonFields reader labelled with the record's name, and returns
 * the reader's result. Decoding goes down from the response to its bots and from each bot to its
 * suggestions. Each toJson lists its keys in a fixed order and passes them through presentOnly, so
 * unset fields are left out.
 */
#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"
#include "features/assistant/data/AssistantBotModel.h"
#include "features/assistant/data/AssistantBotsResponseModel.h"
#include "features/assistant/data/SuggestionMessageModel.h"

using namespace Qt::StringLiterals;
using exam::json::OrderedJson;

namespace exam {

using jsonout::presentOnly;
using jsonout::value;

// Each key is read into its own optional field, and the filled model is returned through the
// reader's result.
Result<SuggestionMessageModel> SuggestionMessageModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"SuggestionMessageModel"_s);
    SuggestionMessageModel model;
    model.id = read.text(u"id"_s);
    model.message = read.text(u"message"_s);
    model.title = read.text(u"title"_s);
    model.order = read.integer(u"order"_s);
    model.isActive = read.boolean(u"isActive"_s);
    model.lang = read.text(u"lang"_s);
    model.function = read.text(u"function"_s);
    model.assistantBotId = read.text(u"assistantBotId"_s);
    model.createdAt = read.date(u"createdAt"_s);
    model.updatedAt = read.date(u"updatedAt"_s);
    return read.result(std::move(model));
}

// id, assistantBotId and both dates are never written; only the six other fields can appear.
OrderedJson SuggestionMessageModel::toJson() const
{
    return presentOnly(OrderedJson::object({{u"message"_s, value(message)},
                                            {u"title"_s, value(title)},
                                            {u"order"_s, value(order)},
                                            {u"isActive"_s, value(isActive)},
                                            {u"lang"_s, value(lang)},
                                            {u"function"_s, value(function)}}));
}

Result<AssistantBotModel> AssistantBotModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"AssistantBotModel"_s);
    AssistantBotModel bot;
    bot.id = read.text(u"id"_s);
    bot.assistantName = read.text(u"assistantName"_s);
    bot.description = read.text(u"description"_s);
    bot.welcomeMessage = read.text(u"welcomeMessage"_s);
    bot.avatar = read.text(u"avatar"_s);
    // Enumerations are read by wire text, so "lesson_planning" becomes
    // AssistantBotFeature::lessonPlanning.
    bot.category = read.enumeration<AssistantBotCategory>(u"category"_s);
    bot.feature = read.enumeration<AssistantBotFeature>(u"feature"_s);
    bot.isActive = read.boolean(u"isActive"_s);
    bot.instructions = read.text(u"instructions"_s);
    // Kept as a raw JSON object, not parsed further.
    bot.metadata = read.object(u"metadata"_s);
    // Each list item is decoded by SuggestionMessageModel::fromJson.
    bot.suggestionMessages = read.records<SuggestionMessageModel>(u"suggestionMessages"_s,
                                                                  &SuggestionMessageModel::fromJson);
    bot.createdAt = read.date(u"createdAt"_s);
    bot.updatedAt = read.date(u"updatedAt"_s);
    return read.result(std::move(bot));
}

OrderedJson AssistantBotModel::toJson() const
{
    // Keys come out in this order; id, createdAt and updatedAt are never written, and
    // suggestionMessages carries the nested messages.
    return presentOnly(OrderedJson::object({{u"assistantName"_s, value(assistantName)},
                                            {u"description"_s, value(description)},
                                            {u"welcomeMessage"_s, value(welcomeMessage)},
                                            {u"avatar"_s, value(avatar)},
                                            {u"category"_s, value(category)},
                                            {u"feature"_s, value(feature)},
                                            {u"isActive"_s, value(isActive)},
                                            {u"instructions"_s, value(instructions)},
                                            {u"metadata"_s, value(metadata)},
                                            {u"suggestionMessages"_s, value(suggestionMessages)}}));
}

// The bots are decoded one by one through AssistantBotModel::fromJson, and the four counts are
// read as integers into qint64.
Result<AssistantBotsResponseModel> AssistantBotsResponseModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"AssistantBotsResponseModel"_s);
    AssistantBotsResponseModel response;
    response.data = read.records<AssistantBotModel>(u"data"_s, &AssistantBotModel::fromJson);
    response.total = read.integer(u"total"_s);
    response.page = read.integer(u"page"_s);
    response.pageSize = read.integer(u"pageSize"_s);
    response.totalPages = read.integer(u"totalPages"_s);
    return read.result(std::move(response));
}

// Unlike the bot, every field is written here, so a fully set page gives all five keys.
OrderedJson AssistantBotsResponseModel::toJson() const
{
    return presentOnly(OrderedJson::object({{u"data"_s, value(data)},
                                            {u"total"_s, value(total)},
                                            {u"page"_s, value(page)},
                                            {u"pageSize"_s, value(pageSize)},
                                            {u"totalPages"_s, value(totalPages)}}));
}

} // namespace exam
