// TptmRequest.h — reads a pass-through request (JSON, from the client): the
// name of the player-library function to run and its parameter objects.
//
// The request is one object {"FunctionInfo": {"FuncName": text, "Param":
// [{"paramtype": n, "paramvalue": number}, ...]}}; every member may be absent.
// It is read strictly (no comments), and a value of another type than these
// (true and false among them) refuses the whole request, as a text that does
// not parse does. Parameter values are read by position: a fraction cut
// toward zero where an integer is read, an absent value as 0. Pure
// functions; any thread; no exception leaves them.
#pragma once

#include <json/json.h>

#include <string>

struct TptmRequest {
    std::string strFuncName;
    Json::Value params{Json::arrayValue};  // the parameter objects, in order
};

// False when the text does not parse or holds a value of the wrong type.
bool ParseTptmRequest(const char* szText, TptmRequest* pRequest);

// Parameter iIndex as a signed 32-bit integer; false when its value lies
// outside that range (a missing parameter reads as 0).
bool TptmIntParam(const TptmRequest& request, unsigned uIndex, int* piValue);
// Parameter iIndex narrowed to a float (a missing parameter reads as 0).
float TptmFloatParam(const TptmRequest& request, unsigned uIndex);
