// CPictureBuffer: a kept block of zeroed pages for snapshots (see the header).
#include "plugins/PictureBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

BYTE* MapZeroPages(std::size_t uSize) {
    void* p = ::mmap(nullptr, uSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<BYTE*>(p);
}

std::size_t PageSize() {
    static const std::size_t s_uPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return s_uPage;
}

}  // namespace

CPictureBuffer::CLease::~CLease() {
    if (m_pData == nullptr) return;
    if (m_pOwner != nullptr) {
        m_pOwner->GiveBack(m_uUsed);
    } else {
        ::munmap(m_pData, m_uSize);
    }
}

CPictureBuffer::~CPictureBuffer() {
    if (m_pBlock != nullptr) ::munmap(m_pBlock, m_uCapacity);
}

CPictureBuffer::CLease CPictureBuffer::Take(std::size_t uSize) {
    if (uSize == 0) return CLease(nullptr, nullptr, 0);
    if (m_bLent.exchange(true, std::memory_order_acquire)) return CLease(nullptr, MapZeroPages(uSize), uSize);
    if (uSize > m_uCapacity) {
        // A larger picture than any before: a larger block (the old one's
        // pages go with it).
        if (m_pBlock != nullptr) ::munmap(m_pBlock, m_uCapacity);
        m_pBlock = MapZeroPages(uSize);
        m_uCapacity = m_pBlock != nullptr ? uSize : 0;
        if (m_pBlock == nullptr) {
            m_bLent.store(false, std::memory_order_release);
            return CLease(nullptr, nullptr, 0);
        }
    }
    return CLease(this, m_pBlock, uSize);
}

void CPictureBuffer::GiveBack(std::size_t uUsed) {
    // Whole pages: what the library wrote in the rest of the last page it
    // reported is cleared too.
    const std::size_t uPage = PageSize();
    const std::size_t uKept = std::min({(uUsed + uPage - 1) / uPage * uPage, kKeptBytes, m_uCapacity});
    std::memset(m_pBlock, 0, uKept);
    if (uKept < m_uCapacity && ::madvise(m_pBlock + uKept, m_uCapacity - uKept, MADV_DONTNEED) != 0) {
        // Pages that could not be given back may hold old bytes: the block
        // goes, and the next shot maps a new one.
        ::munmap(m_pBlock, m_uCapacity);
        m_pBlock = nullptr;
        m_uCapacity = 0;
    }
    m_bLent.store(false, std::memory_order_release);
}
