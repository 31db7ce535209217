#include "dpclient/PlayObjectTable.h"

namespace VIDRA {

CPlayObjectTable& CPlayObjectTable::Of(int iDecodeProcessKind) {
    // Never destroyed: library threads may still look up while the process exits.
    static CPlayObjectTable* s_pOwnDevice = new CPlayObjectTable();
    static CPlayObjectTable* s_pOtherVendor = new CPlayObjectTable();
    return iDecodeProcessKind == 0 ? *s_pOwnDevice : *s_pOtherVendor;
}

}  // namespace VIDRA
