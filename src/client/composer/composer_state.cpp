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
    ++m_generation;
    m_text.clear();
    m_link.reset();
    m_dismissed_link.reset();
    m_pending = PendingAction::None;
    m_previous.clear();
    m_selection.clear();
    m_listed_known = false;
    // The upkeep treats the current list as all new again.
    const auto listed = std::exchange(m_listed, {});
    m_commit_type = kDefaultType;
    m_domain = kDefaultDomain;
    m_proofs.clear();
    m_uploading.clear();
    m_upload_names.clear();
    m_problems.reset();
    set_listed(listed);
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
    return m_pending == PendingAction::None && m_uploading.empty() && entry_text().size() >= kMinCommitLength;
}

void ComposerState::set_pending_action(PendingAction action) {
    if (action == m_pending)
        return;
    m_pending = action;
    emit changed();
}

void ComposerState::set_listed(const std::vector<std::string>& ids) {
    std::set<std::string> now(ids.begin(), ids.end());
    for (auto it = m_selection.begin(); it != m_selection.end();) {
        if (now.count(*it) == 0)
            it = m_selection.erase(it);
        else
            ++it;
    }
    for (const auto& id : ids) {
        if (m_previous.count(id) == 0)
            m_selection.insert(id);
    }
    m_previous = std::move(now);
    m_listed = ids;
    m_listed_known = true;
    emit changed();
}

void ComposerState::set_selected(const std::string& id, bool selected) {
    const bool was = is_selected(id);
    if (was == selected)
        return;
    if (selected)
        m_selection.insert(id);
    else
        m_selection.erase(id);
    emit changed();
}

void ComposerState::select_all(bool selected) {
    m_selection.clear();
    if (selected)
        m_selection.insert(m_listed.begin(), m_listed.end());
    emit changed();
}

std::vector<std::string> ComposerState::selected_listed() const {
    std::vector<std::string> out;
    for (const auto& id : m_listed) {
        if (is_selected(id))
            out.push_back(id);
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
    NewProof removed = it->proof;
    m_proofs.erase(it);
    emit changed();
    return removed;
}

void ComposerState::begin_upload(const std::string& id, const QString& file_name) {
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

void ComposerState::clear_text() {
    m_text.clear();
    m_link.reset();
    m_dismissed_link.reset();
    emit changed();
}

void ComposerState::clear_after_commit() {
    ++m_generation;
    m_text.clear();
    m_link.reset();
    m_dismissed_link.reset();
    m_proofs.clear();
    emit changed();
}

} // namespace wisp::client
