// Parse-and-read of typical decode-process texts and of a 1 MiB document:
// CXmlDocument against pugixml on the same inputs in the same run. At the
// end, an interleaved measurement prints the time ratio per input
// (ours / pugixml) beside its goal, and our throughput.
//
// Where the time of a message went (callgrind, instructions per parse-and-read
// of reply_stop / reply_snapshot / request_first_frame / reply_tptm_2k, ours
// against pugixml's 4.3k / 8.7k / 5.7k / 22.3k): 5.6k / 12.1k / 8.6k / 33.6k.
// - The name loops of the index (start tag and end tag names, about 9
//   instructions a byte): the start tag's loop also tracked a '=' in the name,
//   and an end tag was read twice, once to its '>' and again for its name.
//   Now one class-table skip per name (SkipUntil), whose first stop is also
//   where the tag content scan begins.
// - FindElement compared a name byte by byte while classifying every byte of
//   the tag; each record now keeps the length of its name as FindElement sees
//   it (found while the start tag is scanned anyway), so a lookup is a plain
//   compare. The end-tag match is a memcmp.
// - Reference decoding (two thirds of reply_tptm_2k: 1,500 bytes of JSON with
//   a "&quot;" every few bytes): a search call and a memcpy call per run of a
//   few bytes, a bounded loop with four tests a byte for the name, and a call
//   to the entity lookup even for the five of XML itself. Now the runs are
//   copied as they are scanned, the name is one class-table skip and the five
//   are resolved inline.
// - One allocation per message for the element records: a message's records
//   now live in the document object (32 inline), so a parse allocates only the
//   copy of its text, as pugixml's load_buffer does.
// After: 4.1k / 8.6k / 6.2k / 23.4k instructions. What is left above
// pugixml's count for request_first_frame and reply_tptm_2k is the byte copy
// of the decoded data, which pugixml does in place while parsing; in time it
// runs at a few instructions a cycle and every message is ahead of pugixml.
//
//   vidra_xml_bench [--benchmark_repetitions=5] [--benchmark_min_time=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <utility>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "xml/XmlDocument.h"

namespace {

std::string El(const std::string& name, const std::string& text) { return "<" + name + ">" + text + "</" + name + ">"; }

struct Input {
    std::string name;
    std::string text;
    std::string root;
    std::vector<std::string> fields;  // read in this order under the root
};

std::vector<Input> MakeInputs() {
    std::vector<Input> inputs;
    const std::string envelope = El("result_value", "1") + El("error_module", "102") + El("error_code", "0");
    inputs.push_back({"reply_stop",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply>\n  " + El("event", "stop") + "\n  " +
                          envelope + "\n</reply>\n",
                      "reply",
                      {"event", "result_value", "error_module", "error_code"}});
    inputs.push_back({"reply_snapshot",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply>\n  " + El("event", "snapshot") + envelope +
                          El("picture_name", "Camera_0001_20260101_120000_123.jpg") +
                          El("picture_path", "C:\\Users\\operator\\Pictures\\Snapshots\\2026-01-01\\Camera_0001") +
                          El("picture_occur_time", "1767268800123") + El("picture_size", "204800") + "\n</reply>\n",
                      "reply",
                      {"event", "result_value", "error_module", "error_code", "picture_name", "picture_path",
                       "picture_occur_time", "picture_size"}});
    inputs.push_back({"request_first_frame",
                      "<request>" + El("event", "firstFrame_decode") + El("resource_id", "17") +
                          El("decodeinfo",
                             "{&quot;codec&quot;:&quot;H265&quot;,&quot;width&quot;:1920,&quot;height&quot;:1080,"
                             "&quot;fps&quot;:25,&quot;decoder&quot;:&quot;hw&quot;}") +
                          El("errModule", "102") + "</request>",
                      "request",
                      {"event", "resource_id", "decodeinfo", "errModule"}});
    std::string json;
    while (json.size() < 1500) json += "{&quot;FuncName&quot;:&quot;GetStreamInfo&quot;,&quot;code&quot;:0},";
    inputs.push_back({"reply_tptm_2k",
                      "<reply>" + El("event", "tptm_interface") + envelope + El("jsonresult", json) +
                          El("jsonlen", std::to_string(json.size())) + "</reply>",
                      "reply",
                      {"event", "result_value", "error_module", "error_code", "jsonresult", "jsonlen"}});
    std::string big = "<?xml version=\"1.0\"?>\n<sharps>\n";
    for (int i = 0; big.size() < (1u << 20) - 200; ++i) {
        big += "  <sharp id=\"" + std::to_string(i) + "\" kind='polygon'>" + El("row", std::to_string(i % 37)) +
               El("col", std::to_string(i % 53)) + El("color", "255,0,0") + El("points", "0.1,0.2,0.3,0.4,0.5,0.6") +
               El("text", "zone &amp; line " + std::to_string(i)) + "</sharp>\n";
    }
    big += "</sharps>\n";
    inputs.push_back({"document_1MiB", big, "sharps", {}});
    return inputs;
}

// Reads what a message parser reads: the fields in order under the root; for
// the big document every shape's fields.
std::size_t ReadOurs(const Input& in) {
    VIDRA::CXmlDocument doc(in.text);
    std::size_t n = 0;
    if (!doc.FindElement(in.root.c_str()) || !doc.IntoElement()) return 0;
    if (!in.fields.empty()) {
        for (const std::string& f : in.fields)
            if (doc.FindElement(f.c_str())) n += doc.GetData().size();
        return n;
    }
    while (doc.FindElement("sharp")) {
        doc.IntoElement();
        for (const char* f : {"row", "col", "color", "points", "text"})
            if (doc.FindElement(f)) n += doc.GetData().size();
        doc.OutOfElement();
    }
    return n;
}

std::size_t ReadPugi(const Input& in) {
    pugi::xml_document doc;
    if (!doc.load_buffer(in.text.data(), in.text.size())) return 0;
    const pugi::xml_node root = doc.child(in.root.c_str());
    std::size_t n = 0;
    if (!in.fields.empty()) {
        for (const std::string& f : in.fields) n += std::string(root.child_value(f.c_str())).size();
        return n;
    }
    for (pugi::xml_node sharp = root.child("sharp"); sharp; sharp = sharp.next_sibling("sharp")) {
        for (const char* f : {"row", "col", "color", "points", "text"}) n += std::string(sharp.child_value(f)).size();
    }
    return n;
}

// Best time per iteration (ns) of `read` over `rounds` rounds, alternating
// with `other` so that both see the same machine load.
template <class F, class G>
std::pair<double, double> InterleavedBest(const Input& in, F read, G other, int rounds) {
    using Clock = std::chrono::steady_clock;
    const int n = std::max(1, static_cast<int>(2000000 / (in.text.size() + 200)));
    double best[2] = {1e300, 1e300};
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(k == 0 ? read(in) : other(in));
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / n;
            best[k] = std::min(best[k], ns);
        }
    }
    return {best[0], best[1]};
}

}  // namespace

int main(int argc, char** argv) {
    static const std::vector<Input> inputs = MakeInputs();
    for (const Input& in : inputs) {
        benchmark::RegisterBenchmark(("Vidra/" + in.name).c_str(), [&in](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(ReadOurs(in));
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
        });
        benchmark::RegisterBenchmark(("Pugixml/" + in.name).c_str(), [&in](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(ReadPugi(in));
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
        });
        if (ReadOurs(in) != ReadPugi(in)) std::fprintf(stderr, "warning: %s reads differ\n", in.name.c_str());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nInterleaved, best of 15 rounds each:\n%-22s %10s %10s %10s %12s %10s %10s\n", "input", "bytes",
                "ours ns", "pugixml ns", "ours/pugixml", "target", "ours MB/s");
    for (const Input& in : inputs) {
        const std::pair<double, double> t = InterleavedBest(in, ReadOurs, ReadPugi, 15);
        const bool message = !in.fields.empty();
        std::printf("%-22s %10zu %10.0f %10.0f %12.2f %10s %10.0f\n", in.name.c_str(), in.text.size(), t.first,
                    t.second, t.first / t.second, message ? "<=1.0" : ">=300MB/s",
                    static_cast<double>(in.text.size()) / t.first * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
