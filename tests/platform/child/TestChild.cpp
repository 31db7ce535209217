// A tiny child program for the process tests.
//   TestChild args FILE   writes its arguments, its folder and VIDRA_CHILD_VAR
//                         to FILE, one per line, and exits 0
//   TestChild exit N      exits with N
//   TestChild sleep MS    sleeps, then exits 0
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 3) return 100;
    std::string mode = argv[1];
    if (mode == "exit") return std::atoi(argv[2]);
    if (mode == "sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (mode == "args") {
        std::ofstream out(argv[2]);
        for (int i = 0; i < argc; ++i) out << argv[i] << "\n";
        char cwd[4096] = {};
        out << (getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?") << "\n";
        const char* var = std::getenv("VIDRA_CHILD_VAR");
        out << (var != nullptr ? var : "(unset)") << "\n";
        return 0;
    }
    return 101;
}
