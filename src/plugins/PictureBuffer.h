// PictureBuffer.h — CPictureBuffer, the buffer a plugin's snapshots hand to
// the player library for the picture, kept from one shot to the next.
//
// A player library may report more bytes than it wrote, so the buffer must be
// zero wherever the shot does not write: the file then holds zeros, never old
// bytes. Fresh pages of the kernel are zero, but mapping, faulting in and
// unmapping them costs about a tenth of a millisecond a shot. The kept block
// stays zero instead: when a lease ends, the pages up to the size the shot
// reported (at most kKeptBytes) are cleared and stay resident for the next
// shot, and every page past them is given back to the kernel, which hands out
// zeros when it is touched again. Whatever the library wrote, in or past the
// size it reported, is gone before the next shot; of the block's size only the
// cleared pages stay resident.
//
// Threads: one lease holds the kept block at a time, taken without waiting;
// a shot that finds it held (a series beside a single shot) gets fresh pages
// of its own, unmapped when its lease ends. No lock. The destructor unmaps the
// block; no lease may outlive the buffer.
#pragma once

#include <atomic>
#include <cstddef>

#include "vidra/WinTypes.h"

class CPictureBuffer {
public:
    // The resident pages a kept block may keep cleared between shots (a
    // JPEG fits; a large BMP gives the rest back).
    static constexpr std::size_t kKeptBytes = 1u << 20;

    // One shot's zeroed buffer; empty (Data() null) when none could be had.
    class CLease {
    public:
        // Held where it was taken: Take returns it by value without a copy or
        // a move, so one lease gives its pages back exactly once.
        CLease(const CLease&) = delete;
        CLease& operator=(const CLease&) = delete;
        ~CLease();
        BYTE* Data() const { return m_pData; }
        // The bytes the library reported it wrote; the pages past them are
        // given back when the lease ends (all of them if this is never said).
        void SetUsed(std::size_t uUsed) { m_uUsed = uUsed; }

    private:
        friend class CPictureBuffer;
        CLease(CPictureBuffer* pOwner, BYTE* pData, std::size_t uSize)
            : m_pOwner(pOwner), m_pData(pData), m_uSize(uSize) {}
        CPictureBuffer* m_pOwner;  // null: fresh pages of this lease alone
        BYTE* m_pData;
        std::size_t m_uSize;
        std::size_t m_uUsed = 0;
    };

    CPictureBuffer() = default;
    CPictureBuffer(const CPictureBuffer&) = delete;
    CPictureBuffer& operator=(const CPictureBuffer&) = delete;
    ~CPictureBuffer();

    // A buffer of uSize zero bytes (uSize 0 gives an empty lease).
    CLease Take(std::size_t uSize);

private:
    void GiveBack(std::size_t uUsed);

    std::atomic<bool> m_bLent{false};
    BYTE* m_pBlock = nullptr;  // mapped, m_uCapacity bytes; owned by the lease while m_bLent
    std::size_t m_uCapacity = 0;
};
