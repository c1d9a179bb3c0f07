/*
 * Holds what the user is composing: the text and its link, the selection among staged entries,
 * type, domain, proofs, running uploads and the action in progress. Changes are announced through
 * one signal, changed(), emitted after the fields are set, so that a listener can read the derived
 * answers straight away. The selection is stored inverted, as the ids unticked, which makes
 * entries new to the list start out selected. It rests either on a list of ids or, when everything
 * staged is taken, on a count alone.
 */
#include "client/composer/composer_state.h"

#include <QUuid>

#include <algorithm>

namespace wisp::client {
namespace {

const QString kDefaultType = QStringLiteral("output");
const QString kDefaultDomain = QStringLiteral("engineering");

} // namespace

std::string new_uuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

ComposerState::ComposerState(QObject* parent)
    : QObject(parent), m_commit_type(kDefaultType), m_domain(kDefaultDomain) {}

void ComposerState::reset() {
    // Advances here and in clear_after_commit, the two places that empty the proofs, but not in
    // clear_text; a value taken before either call no longer matches after it.
    ++m_generation;
    m_text.clear();
    m_link.reset();
    m_dismissed_link.reset();
    m_pending = PendingAction::None;
    // Every listed entry is selected again.
    m_unticked.clear();
    m_commit_type = kDefaultType;
    m_domain = kDefaultDomain;
    m_proofs.clear();
    m_uploading.clear();
    m_upload_names.clear();
    m_problems.reset();
    emit changed();
}

void ComposerState::set_text(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    m_link = find_link(m_text);
    emit changed();
}

void ComposerState::unlink() {
    if (auto link = recognised_link()) {
        // Only the url is remembered: the same link stays dismissed through further typing, while
        // a different url is recognised again. clear_text, clear_after_commit and reset forget it.
        m_dismissed_link = link->url;
        emit changed();
    }
}

std::optional<RecognisedLink> ComposerState::recognised_link() const {
    if (!m_link || (m_dismissed_link && m_link->url == *m_dismissed_link))
        return std::nullopt;
    return m_link;
}

QString ComposerState::entry_text() const {
    if (auto link = recognised_link())
        return text_without_link(m_text, *link);
    return m_text.trimmed();
}

bool ComposerState::can_stage() const {
    return m_pending == PendingAction::None && !entry_text().isEmpty();
}

bool ComposerState::can_commit() const {
    // The length is that of entry_text, not of the raw text, in UTF-16 units. Staging needs just
    // one character and does not wait for uploads, since it sends no proofs.
    return m_pending == PendingAction::None && m_uploading.empty() && entry_text().size() >= kMinCommitLength;
}

void ComposerState::set_pending_action(PendingAction action) {
    if (action == m_pending)
        return;
    m_pending = action;
    emit changed();
}

void ComposerState::set_listed(const std::vector<std::string>& ids) {
    // The views point into this copy, which is kept as their owner, so the caller's vector may go
    // away after the call.
    auto owned = std::make_shared<const std::vector<std::string>>(ids);
    set_listed(std::vector<std::string_view>(owned->begin(), owned->end()), owned);
}

void ComposerState::set_listed(std::vector<std::string_view> ids, std::shared_ptr<const void> owner) {
    // Unticked ids that are still listed stay out; the others are forgotten, so an entry that comes
    // back later comes back ticked. Nothing to look up while nothing is unticked.
    if (!m_unticked.empty()) {
        // With a and b unticked and a new list of b and c, only b moves into kept: a is forgotten
        // and c starts ticked.
        decltype(m_unticked) kept;
        for (std::string_view id : ids) {
            if (auto found = m_unticked.find(id); found != m_unticked.end())
                kept.insert(m_unticked.extract(found));
        }
        m_unticked.swap(kept);
    }
    // The old views are replaced before their owner is released, so m_listed does not point at
    // freed strings in between.
    m_listed = std::move(ids);
    m_listed_owner = std::move(owner);
    m_listed_known = true;
    emit changed();
}

void ComposerState::set_every_staged(std::size_t count) {
    // Compared before the fields are overwritten. Entering this mode counts as a change even at an
    // equal count, because the ticks of single entries are dropped.
    const bool same = m_every_staged && m_staged_count == count;
    m_every_staged = true;
    m_listed.clear();
    m_listed_owner.reset();
    m_unticked.clear();
    m_staged_count = count;
    m_listed_known = true;
    if (!same)
        emit changed();
}

bool ComposerState::is_selected(std::string_view id) const {
    if (m_every_staged)
        return true;
    // Nothing counts as selected until a list has arrived. Whether the id is listed is not
    // checked, so ask only about listed ones.
    return m_listed_known && !m_unticked.contains(id);
}

void ComposerState::set_selected(const std::string& id, bool selected) {
    if (m_every_staged)
        return;
    if (selected) {
        if (m_unticked.erase(id) > 0)
            emit changed();
        return;
    }
    // Refusing ids that are not listed keeps m_unticked a subset of m_listed, which selected_count
    // relies on.
    if (m_unticked.contains(id) || std::find(m_listed.begin(), m_listed.end(), id) == m_listed.end())
        return;
    m_unticked.insert(id);
    emit changed();
}

void ComposerState::select_all(bool selected) {
    if (m_every_staged)
        return;
    m_unticked.clear();
    if (!selected)
        m_unticked.insert(m_listed.begin(), m_listed.end());
    emit changed();
}

std::size_t ComposerState::selected_count() const {
    // Five listed and two unticked give 3. The subtraction is unsigned, so an unticked id outside
    // the list would make the count wrong, or wrap it round when there are more of them than
    // listed ones.
    return m_every_staged ? m_staged_count : m_listed.size() - m_unticked.size();
}

std::vector<std::string> ComposerState::selected_listed() const {
    std::vector<std::string> out;
    // Only a count is known in this mode, not the ids; commit_entries reads them from the core.
    if (m_every_staged)
        return out;
    out.reserve(selected_count());
    for (std::string_view id : m_listed) {
        if (!m_unticked.contains(id))
            out.emplace_back(id);
    }
    return out;
}

void ComposerState::set_commit_type(const QString& type) {
    if (type == m_commit_type)
        return;
    m_commit_type = type;
    emit changed();
}

void ComposerState::set_domain(const QString& domain) {
    if (domain == m_domain)
        return;
    m_domain = domain;
    emit changed();
}

std::vector<NewProof> ComposerState::new_proofs() const {
    std::vector<NewProof> out;
    out.reserve(m_proofs.size());
    for (const auto& p : m_proofs)
        out.push_back(p.proof);
    return out;
}

bool ComposerState::add_proof(NewProof proof) {
    // Two absent urls compare equal, so without this condition a second proof with no url would be
    // refused as a duplicate.
    if (proof.url) {
        const bool duplicate = std::any_of(m_proofs.begin(), m_proofs.end(),
                                           [&](const AttachedProof& p) { return p.proof.url == proof.url; });
        if (duplicate)
            return false;
    }
    m_proofs.push_back({std::move(proof)});
    emit changed();
    return true;
}

std::optional<NewProof> ComposerState::remove_proof(const std::string& id) {
    auto it = std::find_if(m_proofs.begin(), m_proofs.end(),
                           [&](const AttachedProof& p) { return p.proof.id == id; });
    if (it == m_proofs.end())
        return std::nullopt;
    // Copied out first, since the erase destroys the element; the caller receives what was
    // removed.
    NewProof removed = it->proof;
    m_proofs.erase(it);
    emit changed();
    return removed;
}

void ComposerState::begin_upload(const std::string& id, const QString& file_name) {
    // This set is what holds back can_commit; the names stand beside it in starting order.
    // end_upload has to follow for failed uploads too, or committing stays blocked until reset().
    m_uploading.insert(id);
    m_upload_names.emplace_back(id, file_name);
    emit changed();
}

void ComposerState::end_upload(const std::string& id) {
    m_uploading.erase(id);
    std::erase_if(m_upload_names, [&](const auto& u) { return u.first == id; });
    emit changed();
}

void ComposerState::set_proof_problems(std::optional<QString> problems) {
    if (problems == m_problems)
        return;
    m_problems = std::move(problems);
    emit changed();
}

// Proofs stay attached, as stage_entry calls this and takes none of them.
void ComposerState::clear_text() {
    m_text.clear();
    m_link.reset();
    m_dismissed_link.reset();
    emit changed();
}

// The ticks are left alone: entries the user kept out remain unticked, and ids that are no longer
// staged drop out at the next set_listed.
void ComposerState::clear_after_commit() {
    ++m_generation;
    m_text.clear();
    m_link.reset();
    m_dismissed_link.reset();
    m_proofs.clear();
    emit changed();
}

} // namespace wisp::client
