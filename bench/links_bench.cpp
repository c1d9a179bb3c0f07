// Link recognition runs on every keystroke of the composer: find_link on a 4,000-character text
// with no link, with the link at the very end, and with a candidate in every word (the worst case
// for the per-candidate URL parse).
#include "bench_table.h"
#include "client/proofs/links.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Appends whole copies of the word while the next one still fits, so the result never exceeds the
// size and may fall short of it: 36 characters into 4,000 go 111 times, giving 3,996. The word
// must not be empty, or the loop would never end.
QString words_up_to(qsizetype size, const QString& word) {
    QString text;
    text.reserve(size + word.size());
    while (text.size() + word.size() <= size)
        text += word;
    return text;
}

QString no_link() {
    return words_up_to(4000, QStringLiteral("shipped the capture bar, see notes; "));
}

QString link_at_end() {
    const QString link = QStringLiteral("https://github.com/octo/app/pull/12");
    QString text = words_up_to(4000 - link.size(), QStringLiteral("shipped the capture bar, see notes; "));
    // Pads with spaces to put the link's last character at exactly 4,000: the link takes 35, 110
    // phrases fill 3,960 of the remaining 3,965, and 5 spaces follow.
    text += QString(4000 - link.size() - text.size(), u' ');
    return text + link;
}

QString candidate_per_word() {
    // 20 characters a word, so exactly 200 candidates.
    return words_up_to(4000, QStringLiteral("https://localhost/x "));
}

void run(benchmark::State& state, const QString& text, const char* row, bool expect_link) {
    std::vector<double> samples;
    samples.reserve(4096);
    for (auto _ : state) {
        const auto start = Clock::now();
        auto link = wisp::client::find_link(text);
        // Keeps the optimizer from dropping the search; it sits inside the timed span, while the
        // check below falls outside it.
        benchmark::DoNotOptimize(link);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (link.has_value() != expect_link)
            state.SkipWithError("unexpected result");
    }
    wisp::bench::record(row, std::move(samples), "find_link per call, 4,000 characters");
}

void BM_FindLinkNoLink(benchmark::State& state) {
    run(state, no_link(), "find_link: no link", false);
}
void BM_FindLinkAtEnd(benchmark::State& state) {
    run(state, link_at_end(), "find_link: link at the end", true);
}
void BM_FindLinkEveryWord(benchmark::State& state) {
    // The text is built once, as an argument, before the timed loop starts.
    run(state, candidate_per_word(), "find_link: unusable candidate in every word", false);
}

} // namespace

BENCHMARK(BM_FindLinkNoLink)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLinkAtEnd)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLinkEveryWord)->Iterations(200)->Unit(benchmark::kMicrosecond);
