/*
 * Moves a regular file and reports progress to an optional callback that may cancel. It first
 * tries a rename; only when that fails because the two names lie on different file systems, and
 * the flags allow it, does it copy the data and then delete the source. Failures return FALSE with
 * the reason in errno, so the steps between a failing call and the return must preserve errno.
 */
#include "win/FileMove.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "win/NativePath.h"

namespace {

constexpr std::size_t kCopyChunk = 1u << 20;

// Calls the routine unless it asked for quiet; false when it stopped the move.
class CProgress {
public:
    CProgress(LPPROGRESS_ROUTINE pfnRoutine, LPVOID pData, LONGLONG llTotal)
        : m_pfnRoutine(pfnRoutine), m_pData(pData), m_llTotal(llTotal) {}

    bool Report(LONGLONG llDone, DWORD dwReason) {
        if (m_pfnRoutine == nullptr) return true;
        LARGE_INTEGER total;
        total.QuadPart = m_llTotal;
        LARGE_INTEGER done;
        done.QuadPart = llDone;
        // The file counts as a single stream, number 1, so the stream sizes repeat the file sizes.
        DWORD dwAnswer = m_pfnRoutine(total, done, total, done, 1, dwReason, nullptr, nullptr, m_pData);
        // Quiet stops further calls but not the move: later reports return true at once.
        if (dwAnswer == PROGRESS_QUIET) m_pfnRoutine = nullptr;
        return dwAnswer != PROGRESS_CANCEL && dwAnswer != PROGRESS_STOP;
    }

private:
    LPPROGRESS_ROUTINE m_pfnRoutine;
    LPVOID m_pData;
    LONGLONG m_llTotal;
};

BOOL Fail(int iErrno) {
    errno = iErrno;
    return FALSE;
}

// write may take fewer bytes than asked, so this goes on from where it stopped. An interrupted
// call is simply repeated.
bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Copy then remove the source, for a move across file systems.
BOOL CopyThenRemove(const std::string& strFrom, const std::string& strTo, const struct stat& stFrom,
                    CProgress& progress, DWORD dwFlags) {
    int fdIn = ::open(strFrom.c_str(), O_RDONLY | O_CLOEXEC);
    if (fdIn < 0) return FALSE;
    int iOpen = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    // Without the replace flag, O_EXCL makes the open fail if the target name already exists.
    if ((dwFlags & MOVEFILE_REPLACE_EXISTING) == 0) iOpen |= O_EXCL;
    int fdOut = ::open(strTo.c_str(), iOpen, stFrom.st_mode & 07777);
    if (fdOut < 0) {
        // Saved first because close may overwrite errno.
        int iErr = errno;
        ::close(fdIn);
        return Fail(iErr);
    }
    int iErr = 0;
    std::vector<char> vecBuf(kCopyChunk);
    LONGLONG llDone = 0;
    while (iErr == 0) {
        ssize_t r = ::read(fdIn, vecBuf.data(), vecBuf.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (r > 0 && !WriteAll(fdOut, vecBuf.data(), static_cast<std::size_t>(r)))) {
            iErr = errno != 0 ? errno : EIO;
            break;
        }
        if (r == 0) break;
        llDone += r;
        // Reported after each block read. With full reads of 1048576 bytes, a file of 2621440
        // bytes reports 1048576, 2097152 and 2621440. A refusal ends the loop as ECANCELED.
        if (!progress.Report(llDone, CALLBACK_CHUNK_FINISHED)) iErr = ECANCELED;
    }
    // fsync has to come before the source is removed, so that write-through data is on its way to
    // storage while the original still exists.
    if (iErr == 0 && (dwFlags & MOVEFILE_WRITE_THROUGH) != 0 && ::fsync(fdOut) != 0) iErr = errno;
    ::fchmod(fdOut, stFrom.st_mode & 07777);
    // close can report a write error that was delayed until now, so it counts as a failure, unless
    // an earlier one is already recorded.
    if (::close(fdOut) != 0 && iErr == 0) iErr = errno;
    ::close(fdIn);
    if (iErr != 0) {
        ::unlink(strTo.c_str());
        return Fail(iErr);
    }
    // Reached only once the copy is complete and closed without error.
    if (::unlink(strFrom.c_str()) != 0) return FALSE;
    return TRUE;
}

// rename(2) replaces silently; a move without MOVEFILE_REPLACE_EXISTING must not.
int RenameFile(const std::string& strFrom, const std::string& strTo, bool bReplace) {
    if (bReplace) return ::rename(strFrom.c_str(), strTo.c_str());
    if (::renameat2(AT_FDCWD, strFrom.c_str(), AT_FDCWD, strTo.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two codes mean that the no-replace rename is not supported. Others, such as EEXIST or
    // EXDEV, are real answers and stay in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the no-replace flag: link refuses an existing name too.
    if (::link(strFrom.c_str(), strTo.c_str()) != 0) return -1;
    ::unlink(strFrom.c_str());
    return 0;
}

}  // namespace

BOOL MoveFileWithProgress(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, LPPROGRESS_ROUTINE lpProgressRoutine,
                          LPVOID lpData, DWORD dwFlags) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr) return Fail(EINVAL);
    const std::string strFrom = Win::ToNativePath(lpExistingFileName);
    const std::string strTo = Win::ToNativePath(lpNewFileName);
    struct stat stFrom;
    if (::stat(strFrom.c_str(), &stFrom) != 0) return FALSE;
    // stat follows symbolic links, so a link to a regular file passes. Everything else that is not
    // a regular file gets EISDIR.
    if (!S_ISREG(stFrom.st_mode)) return Fail(EISDIR);
    CProgress progress(lpProgressRoutine, lpData, static_cast<LONGLONG>(stFrom.st_size));

    // Asked before anything is changed, so a refusal leaves both names as they were.
    if (!progress.Report(0, CALLBACK_STREAM_SWITCH)) return Fail(ECANCELED);
    if (RenameFile(strFrom, strTo, (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0) == 0) {
        // The rename is already done, so the answer is ignored. A rename moves no data, hence the
        // jump from 0 to the full size.
        progress.Report(static_cast<LONGLONG>(stFrom.st_size), CALLBACK_CHUNK_FINISHED);
        return TRUE;
    }
    // Tests the errno that RenameFile left, so no call may come between the two.
    if (errno != EXDEV || (dwFlags & MOVEFILE_COPY_ALLOWED) == 0) return FALSE;
    return CopyThenRemove(strFrom, strTo, stFrom, progress, dwFlags);
}
