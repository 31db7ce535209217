/*
 * Turns a JSON settings text into a font record and a list of names. ParseWatermarkFontJson builds
 * the value tree and checks its root, then ParseInto copies key after key straight into the
 * caller's record, without a temporary copy. The order of the statements therefore decides what is
 * already written when a conversion throws. Some fields are written only if their key has a
 * fitting type, so the caller's earlier values can show through.
 */
#include "plugins/WatermarkFontParser.h"

#include <json/json.h>

#include <climits>
#include <memory>

namespace {

// An integer here is a number written without fraction or exponent that fits
// a signed 32-bit value.
bool IsInt32(const Json::Value& value) {
    // isInt() alone would also accept 3.0, which is held as a real; the type test keeps it out.
    return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isInt();
}

// The group members are read whole when the group is an object, absent or
// null (a missing key reads as 0); any other type leaves the fields alone.
bool IsReadableGroup(const Json::Value& group) { return group.isObject() || group.isNull(); }

// The root must stay const here: a lookup of a missing key then yields null and adds nothing to
// the tree.
void ParseInto(const Json::Value& root, KP_WATERMARK_FONT* pstFont, std::vector<std::string>* pvecFontNames) {
    const Json::Value& names = root["WatermarkFontArray"];
    if (names.isArray()) {
        for (const Json::Value& name : names) {
            // asString() would turn a number or boolean into text, so both are refused first; null
            // passes and becomes an empty name that still counts.
            if (!name.isString() && !name.isNull()) throw Json::LogicError("font name is not a text");
            pvecFontNames->push_back(name.asString());
        }
    } else if (!names.isNull()) {
        throw Json::LogicError("WatermarkFontArray is not an array");
    }
    // Counts the whole list, so names it held before the call are included: one old and two new
    // give 3.
    pstFont->count = static_cast<DWORD>(pvecFontNames->size());

    const Json::Value& fontSpace = root["FontSpace"];
    // Stays unless a real in range follows: 1.5 replaces it, 2.5 or the integer 2 does not.
    pstFont->FontSpace = 1.2f;
    if (fontSpace.type() == Json::realValue) {
        const double dSpace = fontSpace.asDouble();
        if (dSpace >= 1.0 && dSpace <= 2.0) pstFont->FontSpace = static_cast<float>(dSpace);
    }

    const Json::Value& colorAdapt = root["ColorAdapt"];
    pstFont->ColorAdapt = 0;
    // The cast covers both bounds in one test: -1 becomes 4294967295 and fails.
    if (IsInt32(colorAdapt) && static_cast<unsigned>(colorAdapt.asInt()) <= 1u) pstFont->ColorAdapt = colorAdapt.asInt();

    const Json::Value& fontAlign = root["FontAlign"];
    pstFont->FontAlign = 1;
    if (IsInt32(fontAlign) && fontAlign.asInt() >= -1 && fontAlign.asInt() <= 1) pstFont->FontAlign = fontAlign.asInt();

    const Json::Value& startPos = root["WatermarkStartPos"];
    if (IsReadableGroup(startPos)) {
        pstFont->offsetX = static_cast<float>(startPos["offsetX"].asDouble());
        pstFont->offsetY = static_cast<float>(startPos["offsetY"].asDouble());
    }
    const Json::Value& color = root["WatermarkColor"];
    if (IsReadableGroup(color)) {
        // Only the low byte is kept: 300 gives 44, -1 gives 255.
        pstFont->colorR = static_cast<BYTE>(color["colorR"].asInt() & 0xFF);
        pstFont->colorG = static_cast<BYTE>(color["colorG"].asInt() & 0xFF);
        pstFont->colorB = static_cast<BYTE>(color["colorB"].asInt() & 0xFF);
        pstFont->colorAlpha = static_cast<BYTE>(color["colorAlpha"].asInt() & 0xFF);
    }
    const Json::Value& fontSize = root["WatermarkFontSize"];
    if (IsReadableGroup(fontSize)) {
        pstFont->FontWidth = fontSize["FontWidth"].asInt();
        pstFont->FontHeight = fontSize["FontHeight"].asInt();
    }
    const Json::Value& rotate = root["WatermarkRotateInfo"];
    // No default is set, so a missing key or 45.5 keeps the caller's angle.
    if (IsInt32(rotate)) pstFont->RotateInfo = static_cast<float>(rotate.asInt());

    const Json::Value& fill = root["WatermarkFillFullScreen"];
    if (IsInt32(fill)) pstFont->FillFullScreen = fill.asInt() == 1 ? 1 : 0;

    const Json::Value& number = root["WatermarkNumber"];
    if (IsReadableGroup(number)) {
        pstFont->RowNumber = number["RowNumber"].asInt();
        pstFont->ColNumber = number["ColNumber"].asInt();
    }
    const Json::Value& adapt = root["WatermarkWindowAdapt"];
    if (IsReadableGroup(adapt)) {
        pstFont->WindowAdaptMode = adapt["WindowAdaptMode"].asInt();
        pstFont->RowSpace = adapt["RowSpace"].asInt();
        pstFont->ColSpace = adapt["ColSpace"].asInt();
        pstFont->BaseWindowWidth = adapt["BaseWindowWidth"].asInt();
        pstFont->BaseWindowHeight = adapt["BaseWindowHeight"].asInt();
    }
}

}  // namespace

bool ParseWatermarkFontJson(const std::string& strJson, KP_WATERMARK_FONT* pstFont,
                            std::vector<std::string>* pvecFontNames) {
    if (pstFont == nullptr || pvecFontNames == nullptr) return false;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["strictRoot"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string strErrors;
    if (!reader->parse(strJson.data(), strJson.data() + strJson.size(), &root, &strErrors)) return false;
    // A null root goes on and reads like an object without members.
    if (!root.isObject() && !root.isNull()) return false;
    try {
        ParseInto(root, pstFont, pvecFontNames);
    } catch (const Json::Exception&) {
        return false;
    }
    return true;
}
