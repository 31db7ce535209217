// PipeDir.h — test helper: a pipe folder of this test process's own.
//
// ctest runs test processes in parallel; each must serve its pipes in a folder
// no other process uses. Constructing a ScopedPipeDir points VIDRA_PIPE_DIR at
// /tmp/vidra-pipes-<pid>-<n> (created 0700) and removes the folder, with any
// socket left in it, when it goes.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace vidratest {

class ScopedPipeDir {
public:
    ScopedPipeDir() {
        static std::atomic<int> s_next{0};
        m_dir = "/tmp/vidra-pipes-" + std::to_string(static_cast<long>(getpid())) + "-" +
                std::to_string(s_next++);
        ::mkdir(m_dir.c_str(), 0700);
        ::setenv("VIDRA_PIPE_DIR", m_dir.c_str(), 1);
    }
    ~ScopedPipeDir() {
        if (DIR* d = ::opendir(m_dir.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..") ::unlink((m_dir + "/" + name).c_str());
            }
            ::closedir(d);
        }
        ::rmdir(m_dir.c_str());
        ::unsetenv("VIDRA_PIPE_DIR");
    }
    ScopedPipeDir(const ScopedPipeDir&) = delete;
    ScopedPipeDir& operator=(const ScopedPipeDir&) = delete;

    const std::string& Path() const { return m_dir; }

private:
    std::string m_dir;
};

}  // namespace vidratest
