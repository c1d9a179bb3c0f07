#pragma once

#include "client/core_api.h"
#include "client/proofs/links.h"
#include "client/texts.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace wisp::client {

enum class PendingAction { None, Stage, Commit };

// A proof attached in the composer; `proof` is exactly what the commit receives.
struct AttachedProof {
    NewProof proof;
};

// One window's composer state, in memory: the text and its link, the action under way, the staged
// entries a commit takes, the commit's type and domain, and the proofs attached so far. Every
// derived value is computed on demand; changed() follows every change.
class ComposerState : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinCommitLength = 5;

    explicit ComposerState(QObject* parent = nullptr);

    // Back to the initial state (empty text, no proofs, default type and domain, no selection
    // history so that every listed entry is selected again).
    void reset();
    // Counts the composer's fresh starts (a reset, a commit's clearing): work begun before one,
    // such as a batch of files still being copied, leaves the fresh composer alone.
    std::uint64_t generation() const { return m_generation; }

    // Text and link.
    const QString& text() const { return m_text; }
    void set_text(const QString& text);
    const std::optional<QString>& dismissed_link_url() const { return m_dismissed_link; }
    // The user unlinked the recognised link: it stays in the text but is not moved out.
    void unlink();
    // The text's first usable link, unless its url is the dismissed one.
    std::optional<RecognisedLink> recognised_link() const;
    // What a stage or commit sends as the text.
    QString entry_text() const;
    bool can_stage() const;
    bool can_commit() const;

    PendingAction pending_action() const { return m_pending; }
    void set_pending_action(PendingAction action);

    // Selection of staged entries. set_listed() runs the upkeep on every new list (its ids, each
    // once, in list order): ids no longer listed leave the selection, ids not seen before join it,
    // ids the user unticked stay out. The selection keeps only the unticked ids of its own; the
    // listed ones are views of the texts `owner` holds (the list as the window's cache holds it),
    // kept alive with it.
    void set_listed(const std::vector<std::string>& ids);
    void set_listed(std::vector<std::string_view> ids, std::shared_ptr<const void> owner);
    bool listed_known() const { return m_listed_known; }
    // Where nobody can untick an entry (the quick bar), the selection is every staged entry and
    // only their number is kept: selected_count() answers it, selected_listed() answers nothing,
    // and a commit takes the staged list as it stands when the commit is made. Stays so.
    void set_every_staged(std::size_t count);
    bool takes_every_staged() const { return m_every_staged; }
    // Whether a listed id is selected.
    bool is_selected(std::string_view id) const;
    // Ticks or unticks a listed id (others are left alone).
    void set_selected(const std::string& id, bool selected);
    // Every listed entry, or none.
    void select_all(bool selected);
    // Selected entries that are listed, in list order.
    std::vector<std::string> selected_listed() const;
    // How many there are, without listing them.
    std::size_t selected_count() const;

    // Commit type ("output" | "insight") and domain.
    const QString& commit_type() const { return m_commit_type; }
    void set_commit_type(const QString& type);
    const QString& domain() const { return m_domain; }
    void set_domain(const QString& domain);

    // Proofs.
    const std::vector<AttachedProof>& attached_proofs() const { return m_proofs; }
    std::vector<NewProof> new_proofs() const;
    // Appends a proof; false (and nothing changes) when a proof with the same url is attached.
    bool add_proof(NewProof proof);
    // Removes and answers the proof with that id, if attached.
    std::optional<NewProof> remove_proof(const std::string& id);
    const std::set<std::string>& uploading_ids() const { return m_uploading; }
    // An uploading file: `id` with the file's name for its chip.
    void begin_upload(const std::string& id, const QString& file_name);
    void end_upload(const std::string& id);
    const std::vector<std::pair<std::string, QString>>& uploads() const { return m_upload_names; }
    const std::optional<QString>& proof_problems() const { return m_problems; }
    void set_proof_problems(std::optional<QString> problems);

    // After a successful stage: text and dismissed link cleared.
    void clear_text();
    // After a successful commit: text, dismissed link and attached proofs cleared (type, domain
    // and selection stay), and a new generation begins.
    void clear_after_commit();

signals:
    void changed();

private:
    QString m_text;
    std::optional<RecognisedLink> m_link; // find_link of the text, found once per change
    std::optional<QString> m_dismissed_link;
    PendingAction m_pending = PendingAction::None;

    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
    };
    std::shared_ptr<const void> m_listed_owner;                          // holds what m_listed views
    std::vector<std::string_view> m_listed;                              // the listed ids, in order
    std::unordered_set<std::string, IdHash, std::equal_to<>> m_unticked; // listed ids the user unticked
    std::size_t m_staged_count = 0; // when every staged entry is selected
    bool m_listed_known = false;
    bool m_every_staged = false;

    QString m_commit_type;
    QString m_domain;

    std::vector<AttachedProof> m_proofs;
    std::set<std::string> m_uploading;
    std::vector<std::pair<std::string, QString>> m_upload_names;
    std::optional<QString> m_problems;
    std::uint64_t m_generation = 0;
};

// Labels of commit types and domains, in menu order.
struct Choice {
    const char* value;
    Text label;
};
inline constexpr Choice kCommitTypes[] = {{"output", composer_texts_of_actions::kOutput},
                                          {"insight", composer_texts_of_actions::kInsight}};
inline constexpr Choice kDomains[] = {{"engineering", composer_texts_of_actions::kEngineering},
                                      {"research", composer_texts_of_actions::kResearch},
                                      {"ops", composer_texts_of_actions::kOperations},
                                      {"finance", composer_texts_of_actions::kFinance},
                                      {"pitch", composer_texts_of_actions::kPitch}};

// A new random version-4 UUID in its 36-character text form.
std::string new_uuid();

} // namespace wisp::client
