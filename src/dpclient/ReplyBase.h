// ReplyBase.h — the abstract base of the decode process's replies.
//
// A reply is the "reply" root with "event", "result_value", "error_module",
// "error_code" and then its event's payload, looked up forward in that order.
// The constructor takes the document positioned on "event" and reads the
// envelope; a missing envelope element sets the error flag (the parser then
// drops the message). The event name is kept as the text had it, so the
// request sender matches a reply to its request without reading the text
// again. A message is read-only after construction; the owner
// deletes it through this base. Any one thread at a time.
#pragma once

#include <string>

#include "vidra/ResultCodes.h"

namespace VIDRA {

class CXmlDocument;

class CReplyBase {
public:
    explicit CReplyBase(CXmlDocument& doc);
    virtual ~CReplyBase();
    virtual unsigned int GetType() const = 0;

    bool IsError() const { return m_bError; }
    // The "event" text the reply came with (one of its class's event names).
    const std::string& GetEvent() const { return m_strEvent; }
    // True exactly when "result_value" is the one character "1".
    bool GetResult() const { return m_bResult; }
    int GetErrorModule() const { return m_iErrorModule; }
    int GetErrorCode() const { return m_iErrorCode; }

    CReplyBase(const CReplyBase&) = delete;
    CReplyBase& operator=(const CReplyBase&) = delete;

protected:
    // A few replies carry a second "error_code" in their payload that wins.
    void ReplaceErrorCode(int iErrorCode) { m_iErrorCode = iErrorCode; }

private:
    std::string m_strEvent;
    bool m_bError = false;
    bool m_bResult = false;
    int m_iErrorModule = 8;
    int m_iErrorCode = static_cast<int>(kNoError);
};

}  // namespace VIDRA
