// The stage list and the batch answer read straight from an answer's bytes, against the same
// answer parsed into a tree and read from there: any bytes give the same entries, or the same
// failure in the same words.
#include "client/server/sync_answers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace wisp;
using namespace wisp::client;

namespace {

// The reference reading: parse the whole body, take out the stage logs, then turn them into
// entries. The first step that fails returns its failure as it is, so its words are what the
// direct reader's refusal is held to.
Result<std::vector<RemoteEntry>> read_from_tree(const QByteArray& body) {
    auto answer = parse_answer(body);
    if (!answer)
        return answer.failure();
    auto logs = stage_logs_of(std::move(answer).value(), "/p");
    if (!logs)
        return logs.failure();
    return remote_entries_of(std::move(logs).value(), "/p");
}

Result<BatchAnswer> batch_from_tree(const QByteArray& body) {
    auto answer = parse_answer(body);
    if (!answer)
        return answer.failure();
    return batch_answer_of(*answer, "/p");
}

// The input is printed percent-encoded, so zero bytes and control characters neither cut the
// message short nor garble it. The abort is what makes the fuzzer record the input as a finding.
[[noreturn]] void broken(const char* what, const QByteArray& body) {
    std::fprintf(stderr, "%s\n  input: %s\n", what, body.toPercentEncoding().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto expected = read_from_tree(body);
    const auto read = stage_entries_of(body, "/p");
    // This comparison comes first because it settles that both sides succeeded or both failed. The
    // checks below then look at one side's outcome and open the other's value or failure without
    // asking again.
    if (read.ok() != expected.ok())
        broken(read.ok() ? "read a list the tree refuses" : "refused a list the tree reads", body);
    if (read.ok() && *read != *expected)
        broken("read other entries than the tree", body);
    if (!read.ok() && read.failure().message != expected.failure().message)
        broken("refused in other words than the tree", body);

    // The same bytes go through the second pair of readers whatever the first pair made of them,
    // so a body refused as a stage list is still tried as a batch answer.
    const auto batch_expected = batch_from_tree(body);
    const auto batch = batch_answer_from(body, "/p");
    if (batch.ok() != batch_expected.ok())
        broken(batch.ok() ? "read a batch answer the tree refuses" : "refused a batch answer the tree reads",
               body);
    if (batch.ok() &&
        (batch->synced != batch_expected->synced || batch->server_ids != batch_expected->server_ids))
        broken("read another batch answer than the tree", body);
    if (!batch.ok() && batch.failure().message != batch_expected.failure().message)
        broken("refused a batch answer in other words than the tree", body);
    return 0;
}
