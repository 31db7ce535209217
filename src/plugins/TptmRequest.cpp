/*
 * A pass-through request is turned from JSON text into a function name and a list of parameter
 * objects, whose values are then read out by position. ParseTptmRequest builds the result in a
 * local object and hands it over only once every check has passed, so a refused text leaves the
 * caller's request as it was. TptmIntParam and TptmFloatParam run afterwards on that result and
 * share ValueOf, which gives them a null value for anything absent. They rely on the parser having
 * let only numbers and nulls through as parameter values.
 */
#include "plugins/TptmRequest.h"

#include <cmath>
#include <memory>

namespace {

// Null stands for both an absent member and one written as null in the text, so the two are
// treated alike from here on.
bool IsObjectOrAbsent(const Json::Value& value) { return value.isNull() || value.isObject(); }

// A number or nothing; true and false are no numbers.
bool IsParamValue(const Json::Value& value) { return value.isNull() || (!value.isBool() && value.isNumeric()); }

// The result is a reference into the request or to a lasting null value, so it must not be used
// after the request is changed or destroyed. An index past the end is answered before the array is
// touched, and with two parameters index 2 gives null.
const Json::Value& ValueOf(const TptmRequest& request, unsigned uIndex) {
    // Static because a reference to it is returned; a local value would be gone by the time the
    // caller reads it.
    static const Json::Value s_null;
    if (uIndex >= request.params.size()) return s_null;
    const Json::Value& param = request.params[uIndex];
    // The const operator[] gives a null value for a missing member and adds nothing to the object,
    // so reading never alters the request.
    return param.isObject() ? param["paramvalue"] : s_null;
}

}  // namespace

// The checks go from the outside in: the text, the root object, FunctionInfo, then FuncName and
// Param, and last each parameter. An empty object {} passes all of them and gives an empty name
// and no parameters, so a caller has to expect an empty name even when the result is true.
bool ParseTptmRequest(const char* szText, TptmRequest* pRequest) {
    if (szText == nullptr || pRequest == nullptr) return false;
    try {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = false;
        // Accepts only an object or an array as the root; the isObject test after the parse then
        // rules out the array.
        builder["strictRoot"] = true;
        builder["failIfExtra"] = true;  // nothing after the request, a comment included
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const std::string strText(szText);
        Json::Value root;
        std::string strErrors;
        if (!reader->parse(strText.data(), strText.data() + strText.size(), &root, &strErrors)) return false;
        if (!root.isObject()) return false;
        // root is not const, so an absent FunctionInfo is added here as null. That only touches
        // the local document, and the reference stays valid while root lives.
        const Json::Value& info = root["FunctionInfo"];
        if (!IsObjectOrAbsent(info)) return false;
        // Both branches are references to lasting values, so no temporary is made and name stays
        // valid for the rest of the function.
        const Json::Value& name = info.isObject() ? info["FuncName"] : Json::Value::nullSingleton();
        if (!name.isNull() && !name.isString()) return false;
        const Json::Value& params = info.isObject() ? info["Param"] : Json::Value::nullSingleton();
        if (!params.isNull() && !params.isArray()) return false;
        TptmRequest request;
        request.strFuncName = name.isString() ? name.asString() : std::string();
        if (params.isArray()) {
            for (const Json::Value& param : params) {
                // One bad parameter refuses the whole request, however many before it were good:
                // the values [1, "2", 3] fail at the second. An object without paramvalue is kept,
                // so the parameters after it do not move to a lower index.
                if (!param.isObject() || !IsParamValue(param["paramvalue"])) return false;
                request.params.append(param);
            }
        }
        *pRequest = std::move(request);
        return true;
    } catch (const std::exception&) {
        // The JSON library reports some faults by throwing, such as nesting beyond its limit, and
        // an allocation can fail too. Both end as an ordinary refusal.
        return false;
    }
}

// On false *piValue is left unwritten, so the caller must not use it then. piValue is written
// without a null test and has to point to an int.
bool TptmIntParam(const TptmRequest& request, unsigned uIndex, int* piValue) {
    const Json::Value& value = ValueOf(request, uIndex);
    if (value.isNull()) {
        *piValue = 0;
        return true;
    }
    // The fraction is cut before the range test so that the test judges the number that will be
    // stored: 2147483647.9 becomes 2147483647 and is accepted, while 2147483648 is refused.
    const double dValue = std::trunc(value.asDouble());
    // Takes whole numbers that fit, without going through a double. A number with a fraction goes
    // on to the next test.
    if (value.isInt()) {
        *piValue = value.asInt();
        return true;
    }
    // The range has to be tested before the cast, since casting a double that an int cannot hold
    // is undefined. 2.9 gives 2 and -2.9 gives -2; 3000000000 fails here and the function returns
    // false.
    if (value.isDouble() && dValue >= -2147483648.0 && dValue <= 2147483647.0) {
        *piValue = static_cast<int>(dValue);
        return true;
    }
    return false;
}

// There is no failure result, so a missing parameter and a written 0 look the same to the caller.
// Narrowing rounds to the nearest float: 16777217 comes back as 16777216.
float TptmFloatParam(const TptmRequest& request, unsigned uIndex) {
    const Json::Value& value = ValueOf(request, uIndex);
    if (value.isNull()) return 0.0f;
    return static_cast<float>(value.asDouble());
}
