// Throughput of the text operations every reply goes through, on a search-like
// reply of Japanese text with JSON punctuation, at two sizes to show linear growth.
#include "common/codepage.h"
#include "common/textops.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// A deterministic reply of roughly `bytes` UTF-8 bytes: records of keys, kana and
// kanji names, addresses, escaped quotes, hours with a wave dash and numbers.
std::string MakeUtf8Reply(std::size_t bytes)
{
    static constexpr std::array<const char*, 8> kWords = {"ラーメン", "東京都千代田区", "丸の内１丁目", "中華そば",
                                                          "つけ麺",   "駅から徒歩５分", "喫茶店",       "渋谷"};
    std::string reply = "{\"ResultInfo\":{\"Count\":40},\"Feature\":[";
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int record = 0; reply.size() < bytes; ++record) {
        reply += "{\"gid\":\"G" + std::to_string(record) + "\",\"name\":\"";
        for (int w = 0; w < 3; ++w) {
            reply += kWords[next() % kWords.size()];
        }
        reply += "\",\"genre\":[{\"code\":\"0101\",\"name\":\"";
        reply += kWords[next() % kWords.size()];
        reply += "\"}],\"tel\":\"03-1234-" + std::to_string(next() % 10000) + "\",\"address\":\"";
        reply += kWords[next() % kWords.size()];
        reply += "\",\"hours\":\"11:00〜14:00 \\\"ランチ\\\"\",\"lat\":35.68" + std::to_string(next() % 1000)
               + ",\"lon\":139.76" + std::to_string(next() % 1000) + ",\"rating\":null,\"paypayFlag\":false},";
    }
    reply.resize(bytes);
    return reply;
}

const std::string& Utf8Reply(std::size_t bytes)
{
    static const std::string small = MakeUtf8Reply(256 * 1024);
    static const std::string large = MakeUtf8Reply(1024 * 1024);
    return bytes == small.size() ? small : large;
}

const std::string& AnsiReply(std::size_t bytes)
{
    static const std::string small = lumio::Utf8ToCp932(Utf8Reply(256 * 1024));
    static const std::string large = lumio::Utf8ToCp932(Utf8Reply(1024 * 1024));
    return bytes == 256 * 1024 ? small : large;
}

void BM_Utf8ToCp932(benchmark::State& state)
{
    const std::string& reply = Utf8Reply(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumio::Utf8ToCp932(reply));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply.size()));
}

void BM_SplitTokens(benchmark::State& state)
{
    const std::string& reply = AnsiReply(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumio::SplitTokens(reply));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply.size()));
}

void BM_ReplaceAllNoCase(benchmark::State& state)
{
    const std::string& reply = AnsiReply(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumio::ReplaceAllNoCase(reply, "\\\"", "\""));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply.size()));
}

// A marker found only at the very end: the whole reply is walked once.
void BM_TextPos(benchmark::State& state)
{
    const std::string reply = AnsiReply(static_cast<std::size_t>(state.range(0))) + "\"closeDay\"";
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumio::TextPos(reply, "\"closeDay\""));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply.size()));
}

// A pattern whose first byte is a trail byte of most kanji and kana ("}" after
// マ), so nearly every candidate must be checked against the character walk.
void BM_TextPosTrailByteCandidates(benchmark::State& state)
{
    std::string reply;
    while (reply.size() < static_cast<std::size_t>(state.range(0))) {
        reply += "\x83\x7D"
                 "a";
    }
    reply += "}z";
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumio::TextPos(reply, "}z"));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply.size()));
}

constexpr std::int64_t kSmall = 256 * 1024;
constexpr std::int64_t kLarge = 1024 * 1024;

BENCHMARK(BM_Utf8ToCp932)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_SplitTokens)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_ReplaceAllNoCase)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_TextPos)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_TextPosTrailByteCandidates)->Arg(kSmall)->Arg(kLarge);

} // namespace

BENCHMARK_MAIN();
