/*
 * Resolves the conversion library's functions by name into one process-wide table. Bind takes the
 * mutex and returns the table at once if an earlier call filled it; otherwise it tries two places
 * and fills the table through FillTable. The bound flag is set only after every function resolved,
 * so a caller gets a whole table or null.
 */
#include "transfer/StreamShiftLibrary.h"

#include <mutex>
#include <string>

#include "base/LibraryPath.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {
namespace {

constexpr const char* kDefaultFileName = "StreamShift.dll";

struct BindState {
    std::mutex mutex;
    bool bBound = false;
    CStreamShiftLibrary::Functions functions{};
    std::string strFileName = kDefaultFileName;
};

BindState& State() {
    static BindState* pState = new BindState;  // never destroyed: a conversion may run during exit
    return *pState;
}

// Fills the table from hModule; false when a function is missing.
bool FillTable(void* hModule, CStreamShiftLibrary::Functions& functions) {
    // A missing function does not end the filling, so on false the table may be partly set and the
    // caller has to clear it.
    bool bAll = true;
// decltype needs only the declaration, so naming a function here creates no link-time reference to
// the library.
#define VIDRA_STREAMSHIFT_BIND(name, member)                                                 \
    functions.member = reinterpret_cast<decltype(&name)>(ORX_GetDsoSym(hModule, #name)); \
    bAll = bAll && functions.member != nullptr;
    VIDRA_STREAMSHIFT_FUNCTIONS(VIDRA_STREAMSHIFT_BIND)
#undef VIDRA_STREAMSHIFT_BIND
    return bAll;
}

}  // namespace

const CStreamShiftLibrary::Functions* CStreamShiftLibrary::Bind() {
    BindState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    if (st.bBound) return &st.functions;
    // Beside this library first, as the loader found the import of the
    // original; then wherever the loader looks for a bare file name.
    const std::string strFolder = Base::GetLibraryPath("Vidra.dll", 0);
    const std::string strBeside = strFolder.empty() ? std::string() : strFolder + "\\" + st.strFileName;
    void* hModule = strBeside.empty() ? nullptr : ORX_LoadDSo(strBeside.c_str());
    // Reached only when the first load gave no module: a library beside this one that loads but
    // lacks a function fails the call without a second try.
    if (hModule == nullptr) hModule = ORX_LoadDSo(st.strFileName.c_str());
    if (hModule == nullptr || !FillTable(hModule, st.functions)) {
        WriteLogLine(kLogError, LogTagOf(kLogError), "VIDRA::CVideoFormatTransfer::Translate", __LINE__,
                     std::string(), nullptr,
                     "[Err=0x%08x] Translate Failed, conversion library %s %s (looked for beside the library in [%s], "
                     "then on the loader path)!",
                     static_cast<unsigned>(kConversionLibraryMissing), st.strFileName.c_str(),
                     hModule == nullptr ? "not found" : "lacks a function", strFolder.c_str());
        if (hModule != nullptr) ORX_UnloadDSo(hModule);
        // Some entries may point into the module just unloaded.
        st.functions = Functions{};
        return nullptr;
    }
    st.bBound = true;
    return &st.functions;
}

void CStreamShiftLibrary::ResetForTest(const char* szFileName) {
    BindState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    // The table is cleared in place, so a pointer from an earlier Bind then shows null functions.
    st.bBound = false;
    st.functions = Functions{};
    st.strFileName = szFileName != nullptr ? szFileName : kDefaultFileName;
}

}  // namespace VIDRA
