// The simulated decode process (Mediahost.exe / MediahostX.exe).
//
// Command line, as the client builds it:
//   <program> <client-to-decode-process pipe> <decode-process-to-client pipe> <client pid>
// Environment: VIDRA_PEER_CONTROL=<folder> turns on the control channel and
// the journal (see Mediahost.h); VIDRA_PIPE_DIR chooses the pipe folder.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mediahost.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <ctod pipe> <dtoc pipe> <client pid>\n", argc > 0 ? argv[0] : "Mediahost");
        return 2;
    }
    // A write to a pipe whose reader is gone must fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    mediahost::HostConfig config;
    config.strCtodPipe = argv[1];
    config.strDtocPipe = argv[2];
    config.lClientPid = std::strtol(argv[3], nullptr, 10);
    config.strKind = mediahost::CMediahost::KindFromNames(config.strCtodPipe, argv[0]);
    const char* szControl = std::getenv("VIDRA_PEER_CONTROL");
    if (szControl != nullptr) config.strControlDir = szControl;
    mediahost::CMediahost host(config);
    return host.Run();
}
