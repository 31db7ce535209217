// RequestBase.h — the abstract base of the decode process's own requests.
//
// A request is the "request" root with "event", "resource_id" and then its
// event's payload, looked up forward in that order. The constructor takes the
// document positioned on "event" and reads "resource_id"; without it the error
// flag is set (the parser then drops the message). Read-only after
// construction; the owner deletes it through this base. Any one thread at a time.
#pragma once

namespace VIDRA {

class CXmlDocument;

class CRequestBase {
public:
    explicit CRequestBase(CXmlDocument& doc);
    virtual ~CRequestBase();
    virtual unsigned int GetType() const = 0;

    bool IsError() const { return m_bError; }
    // The idResource of the play object concerned; 0xFFFFFFFF when missing.
    unsigned int GetResourceId() const { return m_uResourceId; }

    CRequestBase(const CRequestBase&) = delete;
    CRequestBase& operator=(const CRequestBase&) = delete;

private:
    bool m_bError = false;
    unsigned int m_uResourceId = 0xFFFFFFFFu;
};

}  // namespace VIDRA
