/*
 * Turns link texts and local files into proofs on the composer state and builds the texts of their
 * chips. Links are checked and added at once. Files go through attach_files(), which refuses or
 * reads each one in turn, stores a copy through CoreApi and then adds the proof. One id serves a
 * file's upload entry, its stored copy and its proof. The composer can change at any wait, so its
 * generation is checked again after each one.
 */
#include "client/proofs/proof_attachments.h"
#include "client/texts.h"

#include "client/proofs/links.h"
#include "client/proofs/url_parser.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <QCoro/QCoroThread>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

namespace wisp::client {

std::optional<NewProof> link_proof(const QString& text) {
    const QString trimmed = text.trimmed();
    // A pull request is found even with words around it and is reduced to its canonical address,
    // so ".../pull/12/files" is stored as ".../pull/12". A commit link is not taken here and goes
    // on to the plain link rule below.
    if (auto github = find_github_link(trimmed); github && github->kind == LinkKind::Pull)
        return NewProof{new_uuid(), "github_pr", github->url.toStdString(), std::nullopt, std::nullopt};
    // The whole text must be one https address; a bare host gains its "/".
    const auto parsed = parse_url(trimmed);
    if (!parsed || parsed->scheme != QLatin1String("https"))
        return std::nullopt;
    return NewProof{new_uuid(), "link", parsed->serialize().toStdString(), std::nullopt, std::nullopt};
}

bool add_link(ComposerState& state, const QString& text) {
    auto proof = link_proof(text);
    if (!proof)
        return false;
    state.add_proof(std::move(*proof));
    return true;
}

// The GitHub check is only a gate, and add_link() then applies its own rules to the full text. A
// commit link passes both and becomes a proof of kind "link".
bool add_pasted_github_link(ComposerState& state, const QString& text) {
    const auto github = find_github_link(text.trimmed());
    if (!github)
        return false;
    return add_link(state, text);
}

const QStringList& accepted_proof_extensions() {
    static const QStringList kExtensions = {
        QStringLiteral("pdf"),  QStringLiteral("png"),  QStringLiteral("jpg"),   QStringLiteral("jpeg"),
        QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("csv"),   QStringLiteral("txt"),
        QStringLiteral("md"),   QStringLiteral("json"), QStringLiteral("ipynb"), QStringLiteral("docx"),
        QStringLiteral("xlsx"), QStringLiteral("pptx"), QStringLiteral("zip")};
    return kExtensions;
}

bool accepted_proof_type(const QString& file_name) {
    const qsizetype dot = file_name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // The list is in lower case, so the extension is lowered before the lookup. Only the part
    // after the last dot counts: "data.tar.gz" is looked up as "gz" and refused.
    return accepted_proof_extensions().contains(file_name.mid(dot + 1).toLower());
}

// The first rule that fails gives the text, in the order type, empty, too large. A file of exactly
// 26,214,400 bytes is still accepted.
std::optional<QString> file_refusal(const QString& name, std::int64_t size) {
    if (!accepted_proof_type(name))
        return ui_text(proof_texts::kNotAccepted).arg(name);
    // A negative size is unknown (the file cannot be looked at); copying it will say why.
    if (size == 0)
        return ui_text(proof_texts::kEmpty).arg(name);
    if (size > kMaxProofFileBytes)
        return ui_text(proof_texts::kTooLarge).arg(name);
    return std::nullopt;
}

// Picks the most telling short text: the file name, then the GitHub label such as "octo/app#12",
// then the host of another address, and the raw url when it does not parse.
QString proof_label(const NewProof& proof) {
    if (proof.kind == "file")
        return proof.file_name && !proof.file_name->empty() ? QString::fromStdString(*proof.file_name)
                                                            : QStringLiteral("File");
    if (!proof.url)
        return ui_text(proof_texts::kLinkLabel);
    const QString url = QString::fromStdString(*proof.url);
    if (auto github = find_github_link(url))
        return github_label(*github);
    if (auto parsed = parse_url(url))
        return parsed->host;
    return url;
}

QString proof_chip_text(const NewProof& proof) {
    const Text kind = proof.kind == "github_pr" ? proof_texts::kPullChip
                      : proof.kind == "file"    ? proof_texts::kFileChip
                                                : proof_texts::kLinkChip;
    return ui_text(kind).arg(proof_label(proof));
}

QString uploading_chip_text(const QString& file_name) {
    (void)file_name;
    return ui_text(proof_texts::kUploading);
}

int proof_chip_count(const ComposerState& state) {
    return static_cast<int>(state.attached_proofs().size() + state.uploads().size());
}

QString proof_menu_label(const ComposerState& state) {
    const int n = proof_chip_count(state);
    return n > 0 ? ui_text(proof_texts::kProofCount).arg(n) : ui_text(proof_texts::kProof);
}

namespace {

struct FileRead {
    QByteArray bytes;
    QString error; // empty when read
};

// Reads a whole file away from the caller's thread: a file on a slow disk or share keeps the
// window answering meanwhile, its uploading chip on screen.
QCoro::Task<FileRead> read_file(QString path) {
    // The thread's function and this coroutine share the result. The thread writes it and the
    // coroutine reads it after the wait below, so no lock is needed.
    auto read = std::make_shared<FileRead>();
    std::unique_ptr<QThread> reader(QThread::create([path, read] {
        QFile source(path);
        if (source.open(QIODevice::ReadOnly))
            read->bytes = source.readAll();
        else
            read->error = source.errorString();
        // A read can fail after a successful open and leave partial bytes behind. The device's
        // error is checked too, so they are not stored as the whole file.
        if (read->error.isEmpty() && source.error() != QFileDevice::NoError)
            read->error = source.errorString();
    }));
    reader->start();
    co_await qCoro(reader.get()).waitForFinished();
    co_return std::move(*read);
}

} // namespace

QCoro::Task<> attach_files(ComposerState& state_ref, CoreApi& core, std::vector<ProofFileSource> files) {
    // The state may be destroyed during a wait, and the QPointer then turns null. gone() tests it
    // first, before asking for the generation.
    QPointer<ComposerState> state(&state_ref);
    // The batch belongs to the composer it was dropped on: after a reset or a commit the fresh
    // composer gets none of its files and none of its problems.
    const std::uint64_t generation = state->generation();
    const auto gone = [&] { return !state || state->generation() != generation; };
    QStringList problems;
    // The batch was taken by value, so this reference stays valid across the waits in the loop.
    for (const ProofFileSource& file : files) {
        const QFileInfo info(file.path);
        // A missing file is passed as size -1, so it is not reported as empty. The read that
        // follows then supplies the actual error.
        if (auto refused = file_refusal(file.name, info.exists() ? info.size() : -1)) {
            problems << *refused;
            continue;
        }
        const std::string id = new_uuid();
        state->begin_upload(id, file.name);
        // One frame for the uploading chip to reach the screen before the copy holds the thread.
        co_await QCoro::sleepFor(std::chrono::milliseconds(16));
        // Reset meanwhile: its uploading chip is gone already, and nothing is copied for nobody.
        if (gone())
            co_return;

        const FileRead read = co_await read_file(file.path);
        // The read was another wait, so the state must be checked again before the file is stored
        // or the state is touched.
        if (gone())
            co_return;
        Result<std::string> stored = fail("");
        if (read.error.isEmpty()) {
            stored = core.proof_file_store(
                std::string(read.bytes.constData(), static_cast<std::size_t>(read.bytes.size())),
                file.name.toStdString(), id);
        } else {
            stored = fail(read.error.toStdString());
        }

        // The upload entry ends before the result is looked at, so it goes away on failure as well
        // as on success.
        state->end_upload(id);
        if (!stored) {
            problems << (stored.error().empty()
                             ? ui_text(proof_texts::kNotCopied).arg(file.name)
                             : ui_text(proof_texts::kNotCopiedBecause)
                                   .arg(file.name, QString::fromStdString(stored.error())));
            continue;
        }
        state->add_proof(NewProof{id, "file", std::nullopt, *stored, file.name.toStdString()});
    }
    // Set even when there are no problems, which clears those of an earlier batch.
    state->set_proof_problems(problems.isEmpty() ? std::nullopt
                                                 : std::optional<QString>(problems.join(QLatin1Char(' '))));
}

void remove_attached_proof(ComposerState& state, CoreApi& core, const std::string& id) {
    // attach_files() still works with this id and would add the proof after the removal, so an
    // upload in progress is left alone.
    if (state.uploading_ids().count(id) > 0)
        return;
    auto removed = state.remove_proof(id);
    // Link proofs are created without a file path and have no stored copy to remove.
    if (removed && removed->file_path)
        (void)core.proof_file_remove(*removed->file_path);
}

} // namespace wisp::client
