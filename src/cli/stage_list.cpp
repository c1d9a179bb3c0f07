// wispctl stage TEXT...  and  wispctl list [--json]: capture and review from a terminal.
#include "bridge/dispatcher.h"
#include "cli/io.h"
#include "cli/subcommand.h"
#include "client/proofs/links.h"
#include "common/records.h"

#include <QUuid>

#include <cstdio>
#include <iostream>

namespace wisp::cli {
namespace {

// Turns the words of a command line into one staged entry, and prints the staged entries as a
// table or as raw JSON. Staging joins the words, lifts a link out of them and sends both with a
// new id through the core dispatcher; listing asks the same dispatcher and lays out its rows by
// display width. In both, a response that is not ok goes to print_response, which also picks the
// exit status.
std::string join(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) {
        if (!text.empty())
            text += ' ';
        text += w;
    }
    return text;
}

int run_stage(const std::vector<std::string>& args) {
    std::string text = join(args);
    // Catches a call with no words as well as one with only blanks, since neither leaves a
    // character outside this set.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        std::fputs("wispctl stage: nothing to stage (usage: wispctl stage TEXT...)\n", stderr);
        return kExitRejected;
    }
    // The first usable link moves out of the text into the entry's link, as the quick bar does.
    const QString typed = QString::fromStdString(text);
    // Stays empty when no link is found, and the text is then only trimmed. When one is found,
    // link and text are set together.
    OptionalText link;
    std::string entry_text = QString(typed).trimmed().toStdString();
    if (auto found = client::find_link(typed)) {
        link = found->url.toStdString();
        entry_text = client::text_without_link(typed, *found).toStdString();
    }
    const auto& command = commands::kStageMicroLog;
    // The id is random and new on each run, so staging the same text twice sends two different
    // ids.
    auto response = bridge::make_core_dispatcher().dispatch(bridge::request_for(
        command, {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), entry_text, link}));
    if (!response.ok())
        return print_response(response);
    // The JSON is moved out, so the response must not be read after this. The id printed is the
    // one in the answer, not the one generated above.
    const auto staged = read_answer<OverlayCaptureResult>(std::move(response).take_json(), command.name);
    std::cout << (staged ? staged->client_log_id : std::string()) << '\n';
    return kExitOk;
}

// Display width of a UTF-8 string, counting code points (good enough for a terminal table).
std::size_t width(const std::string& s) {
    // Bytes of the form 10xxxxxx continue a character and are skipped. "é" is C3 A9: C3 counts, A9
    // does not, so the width is 1.
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The comparison comes first because the subtraction is unsigned and would wrap for a string wider
// than w. Such a string comes back whole, without padding; "yes" at width 8 gains five spaces.
std::string pad(const std::string& s, std::size_t w) {
    return s + std::string(w > width(s) ? w - width(s) : 0, ' ');
}

int run_list(const std::vector<std::string>& args) {
    bool as_json = false;
    for (const auto& a : args) {
        if (a == "--json") {
            as_json = true;
        } else {
            std::fprintf(stderr, "wispctl list: unexpected argument '%s' (usage: wispctl list [--json])\n",
                         a.c_str());
            return kExitRejected;
        }
    }
    const auto& command = commands::kQueueListStaged;
    auto response = bridge::make_core_dispatcher().dispatch(bridge::request_for(command));
    // Has to run before the JSON is moved out below. With --json the array is printed as it came,
    // even when it is empty.
    if (as_json || !response.ok())
        return print_response(response);

    const auto entries = read_answer<std::vector<LocalEntry>>(std::move(response).take_json(), command.name);
    if (!entries) {
        std::cerr << "wispctl list: " << entries.error() << '\n';
        return kExitFailed;
    }
    if (entries->empty()) {
        std::cout << "Nothing staged.\n";
        return kExitOk;
    }
    // These widths must match those of the rows below. A UUID without braces has 36 characters, so
    // 38 leaves a gap of two.
    std::cout << pad("STAGED", 25) << pad("SYNCED", 8) << pad("ID", 38) << "TEXT\n";
    for (const auto& e : *entries) {
        std::string text = e.raw_text;
        if (e.github_pr_url)
            text += "  <" + *e.github_pr_url + ">";
        std::cout << pad(e.created_at, 25) << pad(e.synced ? "yes" : "no", 8) << pad(e.client_log_id, 38)
                  << text << '\n';
    }
    return kExitOk;
}

const Registration stage_registration{
    {"stage",
     "stage TEXT...\n      Stage a micro log (its first link becomes the entry's link); prints its id",
     run_stage}};
const Registration list_registration{
    {"list", "list [--json]\n      Show the staged entries (--json: the raw array)", run_list}};

} // namespace
} // namespace wisp::cli
