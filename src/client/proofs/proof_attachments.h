#pragma once

#include "client/composer/composer_state.h"
#include "client/core_api.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <vector>

namespace wisp::client {

// The rules of attaching proofs in the composer, without widgets.

// 25 MiB.
inline constexpr std::int64_t kMaxProofFileBytes = 25LL * 1024 * 1024;

// What a link text becomes as a proof (kind and url, with a new id), or none when it is refused:
// a GitHub pull request by its canonical url, else any https address as the parser writes it.
std::optional<NewProof> link_proof(const QString& text);

// Adds a link text to the composer's proofs. False when the text is refused; the same url twice
// still counts as accepted (and adds nothing).
bool add_link(ComposerState& state, const QString& text);

// The GitHub dialog's paste form: a GitHub pull request or commit link, and nothing else around it
// that would make the text refused as a link.
bool add_pasted_github_link(ComposerState& state, const QString& text);

// Whether a file name has one of the accepted extensions (after the last dot, any case).
bool accepted_proof_type(const QString& file_name);
const QStringList& accepted_proof_extensions();

// Why a file is not taken, as the problem text ("<name>: the file is empty."), or none. A negative
// size is not known.
std::optional<QString> file_refusal(const QString& name, std::int64_t size);

// Chip texts: "Uploading <name>" while copying; else "Link: ", "PR: " or "File: " and the label.
QString proof_label(const NewProof& proof);
QString proof_chip_text(const NewProof& proof);
QString uploading_chip_text(const QString& file_name);

// Proof chips shown (attached and uploading), for "Proof · <n>".
int proof_chip_count(const ComposerState& state);
QString proof_menu_label(const ComposerState& state);

// One file of a batch: its own name and where to read it.
struct ProofFileSource {
    QString name;
    QString path;
};

// Adds a batch of files one after another: refuses what is not accepted, copies the rest through
// proof_file_store (each shown as uploading meanwhile) and attaches the copies; then sets the proof
// problems to this batch's problems (or none). Stops quietly, copying nothing more and setting no
// problems, when the state goes away or starts afresh (a reset or a commit) meanwhile.
QCoro::Task<> attach_files(ComposerState& state, CoreApi& core, std::vector<ProofFileSource> files);

// Removes an attached proof and its stored copy (the copy's removal is not waited on; its failure
// is ignored). A file still uploading is not removed.
void remove_attached_proof(ComposerState& state, CoreApi& core, const std::string& id);

} // namespace wisp::client
