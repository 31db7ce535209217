// PipeFraming.h — the wire format of the message and stream pipes, shared by
// the library and the peers (simulated decode processes), so both sides frame
// bytes the same way.
//
// A pipe name "\\.\pipe\NAME" is a Unix domain stream socket NAME in the pipe
// folder: $VIDRA_PIPE_DIR, else $XDG_RUNTIME_DIR/vidra, else /tmp/vidra-<uid>,
// created with mode 0700; it must be a directory (not a link) of this user,
// and is closed to other users when it is not yet.
//
// Message pipe: each message is a 4-byte little-endian length, then that many
// bytes (at most kMaxMessageBytes).
// Stream pipe: each message is a 16-byte little-endian header {u32 type,
// u32 reserved (0), u64 size}, then `size` bytes (at most kMaxStreamBytes).
// A length over the limit means the peer is broken: the pipe is closed, and
// nothing is allocated for it.
//
// Header-only, no state; the functions are safe on any thread.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Base {
namespace PipeFraming {

constexpr std::uint32_t kMaxMessageBytes = 16u * 1024u * 1024u;
constexpr std::uint64_t kMaxStreamBytes = 64ull * 1024ull * 1024ull;
constexpr std::size_t kMessageHeaderBytes = 4;
constexpr std::size_t kStreamHeaderBytes = 16;

inline void PutU32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
inline std::uint32_t GetU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutU64(unsigned char* p, std::uint64_t v) {
    PutU32(p, static_cast<std::uint32_t>(v));
    PutU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
inline std::uint64_t GetU64(const unsigned char* p) {
    return static_cast<std::uint64_t>(GetU32(p)) | (static_cast<std::uint64_t>(GetU32(p + 4)) << 32);
}

inline void EncodeMessageHeader(unsigned char (&hdr)[kMessageHeaderBytes], std::uint32_t uLength) {
    PutU32(hdr, uLength);
}
inline void EncodeStreamHeader(unsigned char (&hdr)[kStreamHeaderBytes], std::uint32_t uType, std::uint64_t uSize) {
    PutU32(hdr, uType);
    PutU32(hdr + 4, 0);
    PutU64(hdr + 8, uSize);
}

// The pipe folder must be a directory of this user that no one else may
// enter: another user who made it first (the /tmp fallback has a predictable
// name) or a link could otherwise see or replace the sockets. A folder of ours
// with group or other access is tightened to 0700. False, with the reason in
// strWhy, when the folder cannot be used.
inline bool SecurePipeFolder(const std::string& strDir, std::string& strWhy) {
    if (::mkdir(strDir.c_str(), 0700) != 0 && errno != EEXIST) {
        strWhy = "cannot be created (errno " + std::to_string(errno) + ")";
        return false;
    }
    // Opened without following a link, so that the checks and the tightening
    // apply to the very folder that was looked at.
    const int fd = ::open(strDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat st;
        const bool bLink = ::lstat(strDir.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        strWhy = bLink ? "is a symbolic link" : "is not a directory (errno " + std::to_string(errno) + ")";
        return false;
    }
    struct stat st;
    bool bOk = ::fstat(fd, &st) == 0;
    if (!bOk) {
        strWhy = "cannot be examined (errno " + std::to_string(errno) + ")";
    } else if (st.st_uid != ::geteuid()) {
        strWhy = "belongs to another user (uid " + std::to_string(static_cast<unsigned long>(st.st_uid)) + ")";
        bOk = false;
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0) {
        strWhy = "cannot be closed to other users (errno " + std::to_string(errno) + ")";
        bOk = false;
    }
    ::close(fd);
    return bOk;
}

// The folder that holds the pipe sockets (created 0700 when missing), or ""
// when it is refused (SecurePipeFolder; the reason in *pstrWhy).
inline std::string PipeFolder(std::string* pstrWhy = nullptr) {
    std::string dir;
    const char* env = std::getenv("VIDRA_PIPE_DIR");
    if (env != nullptr && *env != '\0') {
        dir = env;
    } else if ((env = std::getenv("XDG_RUNTIME_DIR")) != nullptr && *env != '\0') {
        dir = std::string(env) + "/vidra";
    } else {
        dir = "/tmp/vidra-" + std::to_string(static_cast<unsigned long>(getuid()));
    }
    std::string strWhy;
    if (!SecurePipeFolder(dir, strWhy)) {
        if (pstrWhy != nullptr) *pstrWhy = "pipe folder " + dir + " " + strWhy;
        return std::string();
    }
    return dir;
}

// "\\.\pipe\NAME" (or a bare NAME) -> socket path in the pipe folder. Any
// '/' or '\' left in NAME is replaced by '_' so a name cannot leave the folder.
// "" when the pipe folder is refused (the reason in *pstrWhy).
inline std::string SocketPathForPipe(const std::string& strPipeName, std::string* pstrWhy = nullptr) {
    static const std::string kPrefix = "\\\\.\\pipe\\";
    std::string name = strPipeName.compare(0, kPrefix.size(), kPrefix) == 0 ? strPipeName.substr(kPrefix.size())
                                                                            : strPipeName;
    for (char& c : name) {
        if (c == '/' || c == '\\') c = '_';
    }
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    const std::string strFolder = PipeFolder(pstrWhy);
    return strFolder.empty() ? std::string() : strFolder + "/" + name;
}

}  // namespace PipeFraming
}  // namespace Base
