#include "gdi/GdiPlus.h"

#include <atomic>

namespace Gdiplus {
namespace {
std::atomic<int> g_status{Ok};
std::atomic<int> g_calls{0};
std::atomic<ULONG_PTR> g_nextToken{1};
}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* /*output*/) {
    g_calls.fetch_add(1);
    if (token == nullptr || input == nullptr || input->GdiplusVersion != 1) return InvalidParameter;
    const Status status = static_cast<Status>(g_status.load());
    if (status == Ok) *token = g_nextToken.fetch_add(1);
    return status;
}

void GdiplusShutdown(ULONG_PTR /*token*/) {}

void SetStartupStatus(Status status) { g_status.store(status); }

int StartupCallCount() { return g_calls.load(); }

}  // namespace Gdiplus
