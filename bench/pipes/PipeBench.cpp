// Message round trip through CMessagePipeLine (an echo on the other end of the
// pipe, in this process) and stream-pipe throughput, each measured beside a
// raw socketpair that moves the same framed bytes in the same run.
//
//   vidra_pipes_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "base/MessagePipeLine.h"
#include "base/PipeFraming.h"
#include "base/StreamPipeLine.h"
#include "support/PipeDir.h"
#include "support/RawSocket.h"

namespace {

namespace Framing = Base::PipeFraming;

using vidratest::ReadAll;
using vidratest::WriteAll;

// One framed message on a raw socket: header and body in one write.
bool RawSend(int fd, const std::string& body) {
    // The frame is a 4-byte length followed by the body, so a 64-byte body goes out as 68 bytes.
    std::string frame(4 + body.size(), '\0');
    Framing::PutU32(reinterpret_cast<unsigned char*>(&frame[0]), static_cast<std::uint32_t>(body.size()));
    std::memcpy(&frame[4], body.data(), body.size());
    return WriteAll(fd, frame.data(), frame.size());
}

// Returns false when the header or the body cannot be read whole, which is what ends the echo
// loop. The caller's string is reused, so once it has grown to the message size, later messages
// need no allocation.
bool RawReceive(int fd, std::string& body) {
    unsigned char header[4];
    if (!ReadAll(fd, header, 4)) return false;
    body.resize(Framing::GetU32(header));
    return ReadAll(fd, &body[0], body.size());
}

void BM_RawSocketRoundTrip(benchmark::State& state) {
    int sv[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
    // The descriptor is captured by value. The thread sends each body back until a read or a write
    // fails.
    std::thread echo([fd = sv[1]] {
        std::string body;
        while (RawReceive(fd, body) && RawSend(fd, body)) {
        }
    });
    std::string request(static_cast<std::size_t>(state.range(0)), 'r');
    std::string reply;
    for (auto _ : state) {
        RawSend(sv[0], request);
        RawReceive(sv[0], reply);
    }
    ::shutdown(sv[0], SHUT_RDWR);
    // The shutdown has to come before the join, since it ends the read the echo thread is blocked
    // in. The descriptors are closed only after the join, so the thread never uses a closed one.
    echo.join();
    ::close(sv[0]);
    ::close(sv[1]);
}

// The echo end answers each message and asks for the next one from inside
// its listener, as the library's receiver does.
class Echo : public Base::CMessagePipeLine::CListener {
public:
    explicit Echo(const std::string& name) : m_pipe(name, Base::CPipeLine::PIPE_SERVER, this) {}
    void ReceiveMessage(const std::string& strMessage) override {
        m_pipe.TransMessage(strMessage);
        m_pipe.Read();
    }
    Base::CMessagePipeLine m_pipe;
};

class Replies : public Base::CMessagePipeLine::CListener {
public:
    // The reply's content is ignored; only its arrival counts. The release store pairs with the
    // acquire load in the benchmark's wait loop.
    void ReceiveMessage(const std::string&) override { m_got.store(true, std::memory_order_release); }
    std::atomic<bool> m_got{false};
};

void BM_MessagePipeRoundTrip(benchmark::State& state) {
    // Declared first, so it is destroyed last, after both pipes.
    vidratest::ScopedPipeDir dir;
    Echo echo("bench-echo");
    // Declared before the client, which holds a pointer to it, so the listener outlives the pipe.
    Replies replies;
    Base::CMessagePipeLine client("bench-echo", Base::CPipeLine::PIPE_CLIENT, &replies);
    // The server end connects on its own thread, so that both ends can be inside Connect at the
    // same time.
    std::thread accept([&] { echo.m_pipe.Connect(); });
    client.Connect();
    accept.join();
    echo.m_pipe.Read();  // hands over to its reader thread after the short wait
    std::string request(static_cast<std::size_t>(state.range(0)), 'r');
    for (auto _ : state) {
        // The flag must be cleared before the request is sent. Cleared afterwards, it could wipe
        // out a reply that had already arrived, and the loop below would spin forever.
        replies.m_got.store(false, std::memory_order_relaxed);
        client.TransMessage(request);
        client.Read();  // the reply is delivered inside Read as soon as it is there
        while (!replies.m_got.load(std::memory_order_acquire)) {
        }
    }
    client.Close();
    echo.m_pipe.Close();
}

// Messages sent per iteration before waiting for the reader. Waiting once per batch measures
// streaming rather than single round trips; at 1 MiB a message, one iteration moves 64 MiB.
constexpr int kBatch = 64;

void BM_RawSocketStream(benchmark::State& state) {
    int sv[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    std::atomic<std::uint64_t> received{0};
    std::thread reader([&, fd = sv[1]] {
        unsigned char header[Framing::kStreamHeaderBytes];
        std::string body;
        while (ReadAll(fd, header, sizeof header)) {
            // The body length is the 64-bit field at offset 8 of the header.
            body.resize(static_cast<std::size_t>(Framing::GetU64(header + 8)));
            if (!ReadAll(fd, &body[0], body.size())) break;
            // Counted only after the whole body is read, so the writer's wait covers delivery and
            // not just sending.
            received.fetch_add(1, std::memory_order_release);
        }
    });
    std::string data(size, 'd');
    std::uint64_t sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            unsigned char header[Framing::kStreamHeaderBytes];
            Framing::EncodeStreamHeader(header, 2, size);
            // Header and data in one gathered write, no copy (what a good raw writer does).
            iovec iov[2] = {{header, sizeof header}, {&data[0], size}};
            msghdr msg{};
            msg.msg_iov = iov;
            msg.msg_iovlen = 2;
            std::size_t left = sizeof header + size;
            // A stream socket may accept only part of the data, so the loop sends the rest until
            // nothing is left.
            while (left > 0) {
                // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a
                // SIGPIPE that would end the process.
                ssize_t n = ::sendmsg(sv[0], &msg, MSG_NOSIGNAL);
                if (n <= 0) break;
                left -= static_cast<std::size_t>(n);
                // Moves the vector past the n bytes sent. If the header and 1000 bytes of a
                // 4096-byte body went out, the header entry is dropped, k falls to 1000, and the
                // data entry then starts 1000 bytes further with 3096 left. After a complete send
                // both entries are dropped and the loop ends.
                for (std::size_t k = static_cast<std::size_t>(n); msg.msg_iovlen > 0;) {
                    if (k < msg.msg_iov[0].iov_len) {
                        msg.msg_iov[0].iov_base = static_cast<char*>(msg.msg_iov[0].iov_base) + k;
                        msg.msg_iov[0].iov_len -= k;
                        break;
                    }
                    k -= msg.msg_iov[0].iov_len;
                    ++msg.msg_iov;
                    --msg.msg_iovlen;
                }
            }
        }
        // Both counters run on across iterations and are never reset, so the wait compares running
        // totals.
        sent += kBatch;
        while (received.load(std::memory_order_acquire) < sent) {
        }
    }
    // Counts body bytes only, without headers: three iterations at 4096 bytes give 192 * 4096 =
    // 786432.
    state.SetBytesProcessed(static_cast<std::int64_t>(sent * size));
    ::shutdown(sv[0], SHUT_RDWR);
    reader.join();
    ::close(sv[0]);
    ::close(sv[1]);
}

class Counter : public Base::CStreamPipeLine::CListener {
public:
    void ReceiveStream(std::uint32_t, const char*, std::uint64_t) override {
        m_received.fetch_add(1, std::memory_order_release);
    }
    std::atomic<std::uint64_t> m_received{0};
};

void BM_StreamPipe(benchmark::State& state) {
    vidratest::ScopedPipeDir dir;
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    Base::CStreamPipeLine writer("bench-stream", Base::CPipeLine::PIPE_SERVER);
    Counter counter;
    Base::CStreamPipeLine reader("bench-stream", Base::CPipeLine::PIPE_CLIENT, &counter);
    // The reader's Connect is never called here, so its connection state is polled before anything
    // is sent.
    writer.Connect();
    while (!reader.IsConnect()) std::this_thread::yield();
    std::string data(size, 'd');
    std::uint64_t sent = 0;
    for (auto _ : state) {
        // Sends the same batch size and body sizes as the raw stream benchmark, so the two
        // throughputs compare directly.
        for (int i = 0; i < kBatch; ++i) writer.TransStream(2, data.data(), size);
        sent += kBatch;
        while (counter.m_received.load(std::memory_order_acquire) < sent) {
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(sent * size));
    reader.Close();
    writer.Close();
}

}  // namespace

// Real time is used because part of the work runs on other threads, which the main thread's CPU
// time would leave out.
BENCHMARK(BM_RawSocketRoundTrip)->Arg(64)->Arg(1024)->UseRealTime();
BENCHMARK(BM_MessagePipeRoundTrip)->Arg(64)->Arg(1024)->UseRealTime();
BENCHMARK(BM_RawSocketStream)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_StreamPipe)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();
