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
    // The upkeep treats the current list as all new again.
    std::vector<std::string> listed;
    listed.reserve(m_listed.size());
    for (const std::string* id : m_listed)
        listed.push_back(*id);
    m_listed.clear();
    m_known.clear();
    m_selected_listed = 0;
    m_listed_known = false;
    m_commit_type = kDefaultType;
    m_domain = kDefaultDomain;
    m_proofs.clear();
    m_uploading.clear();
    m_upload_names.clear();
    m_problems.reset();
    if (m_every_staged) {
        m_listed_known = true;
        m_selected_listed = m_listed_unique;
        emit changed();
        return;
    }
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

template <typename Id> void ComposerState::take_listed(const std::vector<Id>& ids) {
    // The same list again (both the list and the composer of a window pass each new one on):
    // nothing to keep up.
    if (m_listed_known && m_known.size() == m_listed_unique && ids.size() == m_listed.size() &&
        std::equal(ids.begin(), ids.end(), m_listed.begin(),
                   [](std::string_view a, const std::string* b) { return a == *b; })) {
        emit changed();
        return;
    }
    const std::uint64_t previous = m_list;
    const std::uint64_t now = ++m_list;
    m_listed.resize(ids.size());
    std::size_t unique = 0;
    std::size_t selected = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string_view id = ids[i];
        auto found = m_known.find(id);
        if (found == m_known.end())
            found = m_known.emplace(std::string(id), Known{}).first;
        m_listed[i] = &found->first;
        Known& known = found->second;
        if (known.listed_in == now)
            continue; // listed twice
        // Ids not in the previous list join the selection; those that were keep their tick.
        if (previous == 0 || known.listed_in != previous)
            known.selected = true;
        known.listed_in = now;
        ++unique;
        selected += known.selected ? 1 : 0;
    }
    // Ids no longer listed leave the selection and are forgotten.
    if (m_known.size() != unique)
        std::erase_if(m_known, [now](const auto& item) { return item.second.listed_in != now; });
    m_selected_listed = selected;
    m_listed_unique = unique;
    m_listed_known = true;
    emit changed();
}

void ComposerState::set_every_staged(std::size_t count) {
    const bool same = m_every_staged && m_listed_known && m_listed_unique == count;
    m_every_staged = true;
    m_listed.clear();
    m_known.clear();
    m_listed_unique = count;
    m_selected_listed = count;
    m_listed_known = true;
    if (!same)
        emit changed();
}

void ComposerState::set_listed(const std::vector<std::string>& ids) {
    take_listed(ids);
}

void ComposerState::set_listed(const std::vector<std::string_view>& ids) {
    take_listed(ids);
}

bool ComposerState::is_selected(std::string_view id) const {
    const auto found = m_known.find(id);
    return found != m_known.end() && found->second.selected;
}

void ComposerState::set_selected(const std::string& id, bool selected) {
    if (is_selected(id) == selected)
        return;
    auto found = m_known.find(id);
    if (found == m_known.end())
        found = m_known.emplace(id, Known{}).first;
    found->second.selected = selected;
    if (listed_now(found->second))
        m_selected_listed += selected ? 1 : std::size_t(-1);
    emit changed();
}

void ComposerState::select_all(bool selected) {
    // Ids not listed leave the selection; the listed ones all take the tick.
    std::erase_if(m_known, [this](const auto& item) { return !listed_now(item.second); });
    for (auto& [id, known] : m_known)
        known.selected = selected;
    m_selected_listed = selected ? m_known.size() : 0;
    emit changed();
}

std::vector<std::string> ComposerState::selected_listed() const {
    std::vector<std::string> out;
    out.reserve(m_selected_listed);
    for (const std::string* id : m_listed) {
        if (is_selected(*id))
            out.push_back(*id);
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
