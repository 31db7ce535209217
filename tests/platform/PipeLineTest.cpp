// Contract of the message and stream pipes: whole messages both ways and in
// order, breaks (disconnect mid-message, over-long lengths), bounded and
// cancellable Connect and Read, no listener call after Close, refusal of a
// peer of another user, close-on-exec descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/MessagePipeLine.h"
#include "base/PipeFraming.h"
#include "base/StreamPipeLine.h"
#include "support/LogCapture.h"
#include "support/PipeDir.h"
#include "support/RawSocket.h"
#include "support/WaitFor.h"

using Base::CMessagePipeLine;
using Base::CPipeLine;
using Base::CStreamPipeLine;
using namespace std::chrono_literals;
using vidratest::RawConnect;
using vidratest::WriteAll;
namespace Framing = Base::PipeFraming;

namespace {

class MessageSink : public CMessagePipeLine::CListener {
public:
    void ReceiveMessage(const std::string& strMessage) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(strMessage);
        m_threads.push_back(std::this_thread::get_id());
    }
    void OnPipeError() override { ++m_errors; }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.clear();
        m_threads.clear();
    }
    std::vector<std::string> Messages() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages.size();
    }
    std::thread::id ThreadOf(std::size_t i) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads.at(i);
    }
    std::atomic<int> m_errors{0};

private:
    std::mutex m_mutex;
    std::vector<std::string> m_messages;
    std::vector<std::thread::id> m_threads;
};

struct StreamMessage {
    std::uint32_t uType;
    std::string data;
};

class StreamSink : public CStreamPipeLine::CListener {
public:
    void ReceiveStream(std::uint32_t uType, const char* pData, std::uint64_t uSize) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back({uType, std::string(pData, static_cast<std::size_t>(uSize))});
    }
    void OnPipeError() override { ++m_errors; }
    std::vector<StreamMessage> Messages() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages.size();
    }
    std::atomic<int> m_errors{0};

private:
    std::mutex m_mutex;
    std::vector<StreamMessage> m_messages;
};

// A served message pipe and an opened one, connected to each other.
// The listeners default to the pair's own sinks.
struct MessagePair {
    explicit MessagePair(const std::string& name, CMessagePipeLine::CListener* pServerListener = nullptr,
                         CMessagePipeLine::CListener* pClientListener = nullptr)
        : server(name, CPipeLine::PIPE_SERVER, pServerListener != nullptr ? pServerListener : &serverSink),
          client(name, CPipeLine::PIPE_CLIENT, pClientListener != nullptr ? pClientListener : &clientSink) {
        std::thread t([&] { serverOk = server.Connect(); });
        clientOk = client.Connect();
        t.join();
    }
    MessageSink serverSink;
    MessageSink clientSink;
    CMessagePipeLine server;
    CMessagePipeLine client;
    bool serverOk = false;
    bool clientOk = false;
};

class PipeTest : public ::testing::Test {
protected:
    vidratest::ScopedPipeDir m_dir;
};

}  // namespace

TEST_F(PipeTest, WholeMessagesBothWaysSmallEmptyAndLarge) {
    MessagePair pair("\\\\.\\pipe\\orv.CTOD.1");
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    EXPECT_TRUE(pair.server.IsConnect());
    EXPECT_EQ(pair.server.GetMode(), CPipeLine::PIPE_SERVER);

    std::string large(8u * 1024u * 1024u, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 131u);
    const std::vector<std::string> texts = {"<request><event>exit</event></request>", "", large, "x"};
    for (const std::string& t : texts) {
        std::thread writer([&] { EXPECT_TRUE(pair.client.TransMessage(t)); });  // large exceeds socket buffers
        pair.server.Read();
        writer.join();
        ASSERT_TRUE(vidratest::WaitFor([&] { return pair.serverSink.Count() == 1; }));
        EXPECT_TRUE(pair.serverSink.Messages()[0] == t);
        // Reply the other way.
        ASSERT_TRUE(pair.server.TransMessage("re:" + t.substr(0, 10)));
        pair.client.Read();
        ASSERT_TRUE(vidratest::WaitFor([&] { return pair.clientSink.Count() == 1; }));
        EXPECT_EQ(pair.clientSink.Messages()[0], "re:" + t.substr(0, 10));
        pair.serverSink.Clear();
        pair.clientSink.Clear();
    }
}

TEST_F(PipeTest, ReadDeliversOnTheCallingThreadWhenTheMessageIsThere) {
    MessagePair pair("p-inline");
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    ASSERT_TRUE(pair.client.TransMessage("hello"));
    pair.server.Read();
    ASSERT_EQ(pair.serverSink.Count(), 1u);  // no wait needed: delivered inside Read
    EXPECT_EQ(pair.serverSink.ThreadOf(0), std::this_thread::get_id());
}

TEST_F(PipeTest, LateMessageIsDeliveredByTheReaderThread) {
    MessagePair pair("p-late");
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    auto start = std::chrono::steady_clock::now();
    pair.server.Read();  // nothing there yet: returns after its short wait
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(pair.serverSink.Count(), 0u);
    ASSERT_TRUE(pair.client.TransMessage("late"));
    ASSERT_TRUE(vidratest::WaitFor([&] { return pair.serverSink.Count() == 1; }));
    EXPECT_EQ(pair.serverSink.Messages()[0], "late");
    EXPECT_NE(pair.serverSink.ThreadOf(0), std::this_thread::get_id());
    // One Read, one message: a second message waits for the next Read.
    ASSERT_TRUE(pair.client.TransMessage("next"));
    // A wrong extra delivery would show within the window.
    EXPECT_TRUE(vidratest::StaysFalse([&] { return pair.serverSink.Count() != 1u; }, 50ms));
    pair.server.Read();
    ASSERT_TRUE(vidratest::WaitFor([&] { return pair.serverSink.Count() == 2; }));
}

TEST_F(PipeTest, ConcurrentWritersNeverInterleaveAndEachKeepsItsOrder) {
    MessagePair pair("p-many");
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    constexpr int kWriters = 4;
    constexpr int kEach = 300;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                std::string body(static_cast<std::size_t>(100 + (i % 7) * 3000), static_cast<char>('a' + w));
                EXPECT_TRUE(pair.client.TransMessage(std::to_string(w) + ":" + std::to_string(i) + ":" + body));
            }
        });
    }
    std::thread reader([&] {
        for (int i = 0; i < kWriters * kEach; ++i) pair.server.Read();
    });
    ASSERT_TRUE(vidratest::WaitFor([&] { return pair.serverSink.Count() == kWriters * kEach; }, 20000ms));
    for (auto& t : writers) t.join();
    reader.join();
    int next[kWriters] = {};
    for (const std::string& m : pair.serverSink.Messages()) {
        int w = m[0] - '0';
        std::string prefix = std::to_string(w) + ":" + std::to_string(next[w]) + ":";
        ASSERT_EQ(m.compare(0, prefix.size(), prefix), 0) << m.substr(0, 20);
        std::string body = m.substr(prefix.size());
        EXPECT_EQ(body.find_first_not_of(static_cast<char>('a' + w)), std::string::npos);
        ++next[w];
    }
}

// A hand-made peer sends bytes that are not a whole, valid message: the pipe
// breaks, nothing is delivered, the listener hears of the break once.
TEST_F(PipeTest, TruncatedOrOverlongMessagesBreakThePipe) {
    struct Case {
        const char* name;
        std::uint32_t uLength;  // in the header
        std::size_t uSent;      // body bytes actually sent before the peer closes
        bool bPeerCloses;
    };
    const Case cases[] = {
        {"mid-body", 1000, 400, true},
        {"mid-header", 0, 0, true},  // only 2 header bytes (below)
        {"over-limit", Framing::kMaxMessageBytes + 1, 0, false},
        {"huge", 0xFFFFFFFFu, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageSink sink;
        CMessagePipeLine server(std::string("p-bad-") + c.name, CPipeLine::PIPE_SERVER, &sink);
        int fd = RawConnect(server.GetPipeName());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(server.Connect());
        unsigned char header[4];
        Framing::EncodeMessageHeader(header, c.uLength);
        if (std::string(c.name) == "mid-header") {
            ASSERT_TRUE(WriteAll(fd, header, 2));
        } else {
            ASSERT_TRUE(WriteAll(fd, header, 4));
            std::string part(c.uSent, 'z');
            ASSERT_TRUE(WriteAll(fd, part.data(), part.size()));
        }
        if (c.bPeerCloses) ::close(fd);
        server.Read();
        ASSERT_TRUE(vidratest::WaitFor([&] { return sink.m_errors.load() == 1; }));
        EXPECT_FALSE(server.IsConnect());
        EXPECT_EQ(sink.Count(), 0u);
        EXPECT_FALSE(server.TransMessage("after the break"));
        if (!c.bPeerCloses) {
            char b;
            // The pipe shut the connection down: the peer sees end of file.
            EXPECT_EQ(::recv(fd, &b, 1, 0), 0);
            ::close(fd);
        }
    }
}

TEST_F(PipeTest, StreamPipeRefusesOverlongSizeAndDeliversTypedMessages) {
    StreamSink sink;
    CStreamPipeLine writer("\\\\.\\pipe\\7391.123.456.-42", CPipeLine::PIPE_SERVER);
    CStreamPipeLine reader("\\\\.\\pipe\\7391.123.456.-42", CPipeLine::PIPE_CLIENT, &sink);  // connects itself
    ASSERT_TRUE(writer.Connect());
    ASSERT_TRUE(vidratest::WaitFor([&] { return reader.IsConnect(); }));
    std::string big(3u * 1024u * 1024u + 5u, 'q');
    EXPECT_TRUE(writer.TransStream(2, "abc", 3));
    EXPECT_TRUE(writer.TransStream(0, nullptr, 0));
    EXPECT_TRUE(writer.TransStream(7, big.data(), big.size()));
    EXPECT_FALSE(writer.TransStream(1, big.data(), Framing::kMaxStreamBytes + 1));  // refused before writing
    ASSERT_TRUE(vidratest::WaitFor([&] { return sink.Count() == 3; }));
    auto m = sink.Messages();
    EXPECT_EQ(m[0].uType, 2u);
    EXPECT_EQ(m[0].data, "abc");
    EXPECT_EQ(m[1].uType, 0u);
    EXPECT_EQ(m[1].data, "");
    EXPECT_EQ(m[2].uType, 7u);
    EXPECT_TRUE(m[2].data == big);

    // A raw peer announcing more than 64 MiB breaks the reading pipe.
    StreamSink sink2;
    CStreamPipeLine served("p-stream-bad", CPipeLine::PIPE_SERVER, &sink2);
    int fd = RawConnect("p-stream-bad");
    ASSERT_GE(fd, 0);
    unsigned char header[16];
    Framing::EncodeStreamHeader(header, 1, Framing::kMaxStreamBytes + 1);
    ASSERT_TRUE(WriteAll(fd, header, sizeof header));
    ASSERT_TRUE(vidratest::WaitFor([&] { return sink2.m_errors.load() == 1; }));
    EXPECT_EQ(sink2.Count(), 0u);
    EXPECT_FALSE(served.IsConnect());
    ::close(fd);
}

TEST_F(PipeTest, ConnectIsBoundedAndCutShortByClose) {
    for (int mode = 0; mode <= 1; ++mode) {
        SCOPED_TRACE(mode);
        MessageSink sink;
        CMessagePipeLine pipe("p-nobody-" + std::to_string(mode), mode, &sink);
        pipe.SetConnectTimeout(150);
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(pipe.Connect());
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, 140ms);
        EXPECT_LT(took, 3s);

        pipe.SetConnectTimeout(INFINITE);
        std::atomic<int> result{-1};
        std::thread t([&] { result = pipe.Connect() ? 1 : 0; });
        std::this_thread::sleep_for(50ms);  // let it block (the result holds either way)
        pipe.Close();
        t.join();
        EXPECT_EQ(result.load(), 0);
    }
}

TEST_F(PipeTest, LateServerIsStillReachedAndServerAcceptsAfterClose) {
    MessageSink sink;
    CMessagePipeLine client("p-late-server", CPipeLine::PIPE_CLIENT, &sink);
    std::atomic<bool> ok{false};
    std::thread t([&] { ok = client.Connect(); });
    std::this_thread::sleep_for(100ms);  // the server comes later than the client
    MessageSink serverSink;
    CMessagePipeLine server("p-late-server", CPipeLine::PIPE_SERVER, &serverSink);
    ASSERT_TRUE(server.Connect());
    t.join();
    ASSERT_TRUE(ok.load());
    ASSERT_TRUE(client.TransMessage("one"));
    server.Read();
    ASSERT_TRUE(vidratest::WaitFor([&] { return serverSink.Count() == 1; }));

    // Closed and connected again: the server serves the name anew.
    server.Close();
    EXPECT_FALSE(server.IsConnect());
    client.Close();
    std::thread t2([&] { ok = client.Connect(); });
    ASSERT_TRUE(server.Connect());
    t2.join();
    ASSERT_TRUE(ok.load());
    ASSERT_TRUE(client.TransMessage("two"));
    server.Read();
    ASSERT_TRUE(vidratest::WaitFor([&] { return serverSink.Count() == 2; }));
    EXPECT_EQ(serverSink.Messages()[1], "two");
}

TEST_F(PipeTest, CloseEndsABlockedReadAndNoListenerCallFollows) {
    MessagePair pair("p-close-read");
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    pair.server.Read();  // waits on the reader thread after the inline wait
    pair.server.Close();
    pair.client.TransMessage("too late");  // fails, or lands in a socket nobody reads
    EXPECT_TRUE(vidratest::StaysFalse([&] { return pair.serverSink.Count() != 0u; }, 50ms));
    pair.server.Read();  // not connected: does nothing
    EXPECT_EQ(pair.serverSink.Count(), 0u);
}

// A listener that is still running when Close is called: Close waits for it,
// and once Close has returned nothing more is delivered, while the peer keeps
// sending.
TEST_F(PipeTest, CloseWaitsForARunningListenerCall) {
    struct SlowSink : CStreamPipeLine::CListener {
        void ReceiveStream(std::uint32_t, const char*, std::uint64_t) override {
            inside = true;
            ++calls;
            vidratest::WaitFor([&] { return release.load(); }, 2000ms);
            inside = false;
        }
        std::atomic<bool> inside{false};
        std::atomic<bool> release{false};
        std::atomic<int> calls{0};
    } sink;
    CStreamPipeLine writer("p-slow", CPipeLine::PIPE_SERVER);
    CStreamPipeLine reader("p-slow", CPipeLine::PIPE_CLIENT, &sink);
    ASSERT_TRUE(writer.Connect());
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop && writer.TransStream(1, "data", 4)) {
        }
    });
    ASSERT_TRUE(vidratest::WaitFor([&] { return sink.inside.load(); }));
    std::thread releaser([&] {
        std::this_thread::sleep_for(100ms);
        sink.release = true;
    });
    reader.Close();
    EXPECT_FALSE(sink.inside.load());
    int calls = sink.calls.load();
    EXPECT_TRUE(vidratest::StaysFalse([&] { return sink.calls.load() != calls; }, 50ms));
    stop = true;
    writer.Close();
    flood.join();
    releaser.join();
}

TEST_F(PipeTest, ListenerMayCloseItsOwnPipe) {
    struct ClosingSink : CStreamPipeLine::CListener {
        void ReceiveStream(std::uint32_t, const char*, std::uint64_t) override {
            ++calls;
            pPipe->Close();
        }
        CStreamPipeLine* pPipe = nullptr;
        std::atomic<int> calls{0};
    } sink;
    CStreamPipeLine auto_reader("p-selfclose", CPipeLine::PIPE_CLIENT, &sink);
    CStreamPipeLine writer("p-selfclose", CPipeLine::PIPE_SERVER);
    sink.pPipe = &auto_reader;
    ASSERT_TRUE(writer.Connect());
    EXPECT_TRUE(writer.TransStream(1, "a", 1));
    writer.TransStream(1, "b", 1);  // fails when the reader has closed already
    ASSERT_TRUE(vidratest::WaitFor([&] { return sink.calls.load() == 1; }));
    ASSERT_TRUE(vidratest::WaitFor([&] { return !auto_reader.IsConnect(); }));
    EXPECT_TRUE(vidratest::StaysFalse([&] { return sink.calls.load() != 1; }, 30ms));
}

TEST_F(PipeTest, FolderIsPrivateStaleSocketReplacedDescriptorsCloseOnExec) {
    // A stale socket file of an earlier server of the name.
    std::string path = Framing::SocketPathForPipe("p-stale");
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);  // the file stays behind
    }
    MessagePair pair("p-stale");
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    struct stat st;
    ASSERT_EQ(::stat(m_dir.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Every socket and eventfd of this process is close-on-exec.
    int checked = 0;
    DIR* d = ::opendir("/proc/self/fd");
    ASSERT_NE(d, nullptr);
    while (dirent* e = ::readdir(d)) {
        int fd = std::atoi(e->d_name);
        if (fd <= 2 || fd == ::dirfd(d)) continue;
        char target[256] = {};
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        if (::readlink(link.c_str(), target, sizeof target - 1) <= 0) continue;
        std::string t = target;
        if (t.rfind("socket:", 0) == 0 || t.find("eventfd") != std::string::npos) {
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << t;
            ++checked;
        }
    }
    ::closedir(d);
    EXPECT_GE(checked, 4);  // two connected sockets and two wake events at least
}

// As root: a child that runs as user 65534 connects; the pipe refuses it and
// still accepts a peer of its own user afterwards.
TEST_F(PipeTest, PeerOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    MessageSink sink;
    CMessagePipeLine server("p-foreign", CPipeLine::PIPE_SERVER, &sink);
    // Let the other user reach the socket at all: only the credential check
    // stands between it and the pipe.
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(server.GetSocketPath().c_str(), 0777), 0);
    std::string path = server.GetSocketPath();
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(3);
        unsigned char msg[] = {5, 0, 0, 0, 'e', 'v', 'i', 'l', '!'};
        (void)::send(fd, msg, sizeof msg, MSG_NOSIGNAL);  // may fail: the server may have refused already
        char b;
        // The server closes the refused connection: end of file (or a reset).
        _exit(::recv(fd, &b, 1, 0) <= 0 ? 0 : 5);
    }
    ASSERT_GT(child, 0);
    server.SetConnectTimeout(1000);
    EXPECT_FALSE(server.Connect());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(sink.Count(), 0u);

    int fd = RawConnect("p-foreign");
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(server.Connect());
    ::close(fd);
}

// The receiver's pattern: the listener answers and asks for the next message
// from inside its own call; round trips never stall, wherever they land.
TEST_F(PipeTest, ListenerMayReplyAndAskForTheNextMessage) {
    struct EchoSink : CMessagePipeLine::CListener {
        void ReceiveMessage(const std::string& strMessage) override {
            pPipe->TransMessage("echo:" + strMessage);
            pPipe->Read();
        }
        CMessagePipeLine* pPipe = nullptr;
    } echo;
    MessagePair pair("p-echo", &echo);
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    echo.pPipe = &pair.server;
    pair.server.Read();
    for (int i = 0; i < 200; ++i) {
        if (i == 100) std::this_thread::sleep_for(300ms);  // the echo side is now on its reader thread
        ASSERT_TRUE(pair.client.TransMessage(std::to_string(i)));
        pair.client.Read();
        ASSERT_TRUE(
            vidratest::WaitFor([&] { return pair.clientSink.Count() == static_cast<std::size_t>(i + 1); }));
        EXPECT_EQ(pair.clientSink.Messages().back(), "echo:" + std::to_string(i));
    }
}

// Close while a listener call is writing on the same pipe: the call finishes
// (its write fails or lands) and Close returns.
TEST_F(PipeTest, CloseDuringAListenerThatWritesReturns) {
    struct ReplyingSink : CMessagePipeLine::CListener {
        void ReceiveMessage(const std::string&) override {
            inside = true;
            vidratest::WaitFor([&] { return closing.load(); }, 2000ms);
            std::this_thread::sleep_for(20ms);  // Close is now waiting for this call
            pPipe->TransMessage("reply");
            inside = false;
        }
        CMessagePipeLine* pPipe = nullptr;
        std::atomic<bool> inside{false};
        std::atomic<bool> closing{false};
    } sink;
    MessagePair pair("p-close-writer", &sink);
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    sink.pPipe = &pair.server;
    ASSERT_TRUE(pair.client.TransMessage("request"));
    std::thread reader([&] { pair.server.Read(); });
    ASSERT_TRUE(vidratest::WaitFor([&] { return sink.inside.load(); }));
    sink.closing = true;
    pair.server.Close();
    EXPECT_FALSE(sink.inside.load());
    reader.join();
}

// A stream pipe connects itself on its reader thread; a Close that comes
// before that connection is made cancels it: the pipe stays unconnected and
// nothing reaches its listener, however the two threads meet.
TEST_F(PipeTest, CloseBeforeTheSelfConnectCancelsIt) {
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        StreamSink sink;
        const std::string name = "p-early-close-" + std::to_string(i);
        CStreamPipeLine reader(name, CPipeLine::PIPE_CLIENT, &sink);
        if (i % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(i));  // now and then it has started
        reader.Close();
        CStreamPipeLine writer(name, CPipeLine::PIPE_SERVER);
        writer.SetConnectTimeout(100);
        if (writer.Connect()) writer.TransStream(1, "x", 1);
        EXPECT_FALSE(reader.IsConnect());
        // A wrong delivery would come within this window.
        EXPECT_TRUE(vidratest::StaysFalse([&] { return sink.Count() != 0; }, 20ms));
    }
}

// A peer that serves the name but never accepts, its queue full: Connect
// still ends at its bound, and Close cuts it short.
TEST_F(PipeTest, ConnectToAPeerThatNeverAcceptsIsBounded) {
    const std::string path = Framing::SocketPathForPipe("p-full");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int fdListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(fdListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fdListen, 0), 0);
    std::vector<int> queued;  // fill the queue: the next connect would have to wait
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            break;
        }
        queued.push_back(fd);
        ASSERT_LT(queued.size(), 64u);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "bound" : "close");
        MessageSink sink;
        CMessagePipeLine client("p-full", CPipeLine::PIPE_CLIENT, &sink);
        client.SetConnectTimeout(round == 0 ? 150 : INFINITE);
        std::atomic<bool> done{false};
        std::thread t([&] {
            EXPECT_FALSE(client.Connect());
            done = true;
        });
        std::thread closer([&] {
            if (round == 0) return;
            std::this_thread::sleep_for(50ms);  // let it wait (the result holds either way)
            client.Close();
        });
        const bool ended = vidratest::WaitFor([&] { return done.load(); }, 3000ms);
        if (!ended) queued.push_back(::accept4(fdListen, nullptr, nullptr, SOCK_CLOEXEC));  // frees a blocked connect
        t.join();
        closer.join();
        EXPECT_TRUE(ended) << "Connect waited past its bound";
    }
    for (int fd : queued) ::close(fd);
    ::close(fdListen);
}

// The pipe folder is used only when it is a directory of this user that no one
// else may enter: an open one of ours is closed, a link or another user's
// folder is refused with an error line and the pipe never connects.
TEST_F(PipeTest, PipeFolderMustBeAPrivateDirectoryOfThisUser) {
    struct Case {
        const char* szName;
        bool bAsRootOnly;
        std::function<void(const std::string& dir, const std::string& real)> setup;
        const char* szRefusal;  // nullptr: the folder is used
    };
    const Case cases[] = {
        {"an open folder of ours", false,
         [](const std::string& dir, const std::string&) {
             ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
         },
         nullptr},
        {"a link to a folder of ours", false,
         [](const std::string& dir, const std::string& real) {
             ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
             ASSERT_EQ(::symlink(real.c_str(), dir.c_str()), 0);
         },
         "is a symbolic link"},
        {"a file", false,
         [](const std::string& dir, const std::string&) {
             const int fd = ::open(dir.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
             ASSERT_GE(fd, 0);
             ::close(fd);
         },
         "is not a directory"},
        {"another user's folder", true,
         [](const std::string& dir, const std::string&) {
             ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
             ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
         },
         "belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        if (c.bAsRootOnly && ::geteuid() != 0) continue;
        const std::string dir = m_dir.Path() + "-case";
        const std::string real = m_dir.Path() + "-real";
        c.setup(dir, real);
        ::setenv("VIDRA_PIPE_DIR", dir.c_str(), 1);
        {
            vidratest::LogCapture cap;
            MessageSink sink;
            CMessagePipeLine server("p-folder", CPipeLine::PIPE_SERVER, &sink);
            CMessagePipeLine client("p-folder", CPipeLine::PIPE_CLIENT, &sink);
            server.SetConnectTimeout(2000);
            client.SetConnectTimeout(2000);
            std::thread t([&] { client.Connect(); });
            const bool bConnected = server.Connect();
            t.join();
            struct stat st;
            if (c.szRefusal == nullptr) {
                EXPECT_TRUE(bConnected);
                ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0700u);
                EXPECT_EQ(server.GetSocketPath(), dir + "/p-folder");
            } else {
                EXPECT_FALSE(bConnected);
                EXPECT_TRUE(server.GetSocketPath().empty());
                EXPECT_TRUE(cap.Contains("pipe folder " + dir + " " + c.szRefusal)) << cap.All();
                // Nothing was put into the folder or where the link points.
                EXPECT_NE(::lstat((real + "/p-folder").c_str(), &st), 0);
            }
        }
        ::setenv("VIDRA_PIPE_DIR", m_dir.Path().c_str(), 1);
        ::unlink((dir + "/p-folder").c_str());
        if (::rmdir(dir.c_str()) != 0) ::unlink(dir.c_str());
        ::rmdir(real.c_str());
    }
}

// A pipe that watches for breaks reports the peer's close while no read is
// asked for; bytes that come unasked are left for the next read, not taken
// for a break.
TEST_F(PipeTest, AWatchedIdlePipeReportsThePeersCloseAndKeepsUnaskedBytes) {
    MessagePair pair("p-watch");
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    pair.server.WatchForBreak();
    ASSERT_TRUE(pair.client.TransMessage("early"));
    EXPECT_TRUE(vidratest::StaysFalse([&] { return pair.serverSink.Count() > 0 || pair.serverSink.m_errors > 0; },
                                      100ms));
    pair.server.Read();
    ASSERT_TRUE(vidratest::WaitFor([&] { return pair.serverSink.Count() == 1; }));
    EXPECT_EQ(pair.serverSink.Messages().at(0), "early");
    pair.client.Close();
    ASSERT_TRUE(vidratest::WaitFor([&] { return pair.serverSink.m_errors == 1; }));
    EXPECT_FALSE(pair.server.IsConnect());
}

TEST_F(PipeTest, ASocketThatALiveServerListensOnIsNotReplaced) {
    vidratest::LogCapture log;
    MessageSink firstSink;
    CMessagePipeLine first("p-twice", CPipeLine::PIPE_SERVER, &firstSink);
    MessageSink secondSink;
    CMessagePipeLine second("p-twice", CPipeLine::PIPE_SERVER, &secondSink);
    EXPECT_TRUE(log.Contains("another server listens on the name; it is not replaced"));
    // The first server still owns the name: a client reaches it.
    MessageSink clientSink;
    CMessagePipeLine client("p-twice", CPipeLine::PIPE_CLIENT, &clientSink);
    std::thread t([&] { EXPECT_TRUE(first.Connect()); });
    EXPECT_TRUE(client.Connect());
    t.join();
    EXPECT_TRUE(first.IsConnect());
    EXPECT_FALSE(second.IsConnect());
}

// A peer that reads nothing cannot hold a writer: the write gives up at its
// bound, and CancelWrite or Close ends a waiting write at once. A message cut
// short breaks the pipe (the listener hears it once); the writer's caller
// learns it from false.
TEST_F(PipeTest, AWriteToAPeerThatReadsNothingIsBoundedAndCancellable) {
    const std::string big(16u * 1024u * 1024u, 'w');  // far beyond the socket buffers
    struct Case {
        const char* szName;
        DWORD dwBoundMs;
        int iEnd;  // 0: the bound ends it, 1: CancelWrite, 2: Close
    };
    const Case cases[] = {{"bound", 300, 0}, {"cancel", 20000, 1}, {"close", 20000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        StreamSink sink;
        CStreamPipeLine writer(std::string("p-frozen-") + c.szName, CPipeLine::PIPE_SERVER, &sink);
        // A raw peer that connects and never reads.
        int fd = -1;
        std::thread t([&] { fd = RawConnect(std::string("p-frozen-") + c.szName); });
        ASSERT_TRUE(vidratest::WaitFor([&] { return writer.IsConnect(); }));
        t.join();
        ASSERT_GE(fd, 0);
        writer.SetWriteTimeout(c.dwBoundMs);
        std::atomic<bool> bDone{false};
        bool bResult = true;
        const auto t0 = std::chrono::steady_clock::now();
        std::thread feeder([&] {
            bResult = writer.TransStream(2, big.data(), big.size());
            bDone = true;
        });
        // Blocked, not failed at once.
        EXPECT_TRUE(vidratest::StaysFalse([&] { return bDone.load(); }, 150ms));
        const auto tEnd = std::chrono::steady_clock::now();
        if (c.iEnd == 1) writer.CancelWrite();
        if (c.iEnd == 2) writer.Close();
        ASSERT_TRUE(vidratest::WaitFor([&] { return bDone.load(); }, 5000ms));
        feeder.join();
        EXPECT_FALSE(bResult);
        if (c.iEnd == 0) {
            EXPECT_GE(std::chrono::steady_clock::now() - t0, 300ms);
        } else {
            EXPECT_LT(std::chrono::steady_clock::now() - tEnd, 1000ms);
        }
        EXPECT_FALSE(writer.IsConnect());
        EXPECT_EQ(sink.m_errors.load(), c.iEnd == 2 ? 0 : 1);  // a Close is no break
        ::close(fd);
    }
}

// CancelWrite with no write under way changes nothing: the next write goes out.
TEST_F(PipeTest, ACancelWithNoWriteUnderWayLeavesLaterWritesAlone) {
    StreamSink sink;
    CStreamPipeLine writer("p-cancel-idle", CPipeLine::PIPE_SERVER);
    CStreamPipeLine reader("p-cancel-idle", CPipeLine::PIPE_CLIENT, &sink);
    ASSERT_TRUE(writer.Connect());
    writer.CancelWrite();
    EXPECT_TRUE(writer.TransStream(2, "abc", 3));
    ASSERT_TRUE(vidratest::WaitFor([&] { return sink.Count() == 1; }));
    EXPECT_TRUE(writer.IsConnect());
}

// ReadArrived hands over every message already there, on the calling thread,
// and waits for nothing more.
TEST_F(PipeTest, ReadArrivedDeliversWhatIsThereAndWaitsForNothing) {
    MessagePair pair("p-arrived");
    ASSERT_TRUE(pair.serverOk && pair.clientOk);
    const auto t0 = std::chrono::steady_clock::now();
    pair.server.ReadArrived();
    EXPECT_EQ(pair.serverSink.Count(), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 100ms);
    ASSERT_TRUE(pair.client.TransMessage("one"));
    ASSERT_TRUE(pair.client.TransMessage("two"));
    ASSERT_TRUE(vidratest::WaitFor([&] {
        pair.server.ReadArrived();
        return pair.serverSink.Count() == 2;
    }));
    EXPECT_EQ(pair.serverSink.Messages(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(pair.serverSink.ThreadOf(1), std::this_thread::get_id());
    // A read asked for afterwards still gets the next message.
    pair.server.Read();
    ASSERT_TRUE(pair.client.TransMessage("three"));
    ASSERT_TRUE(vidratest::WaitFor([&] { return pair.serverSink.Count() == 3; }));
}
