#pragma once

#include "client/core_api.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace wisp::client {

// A repository whose commits Wisp stages through its post-commit hook ("wispctl git-hook install").
struct HookedRepo {
    QString folder;
    // Whether its commits are staged: false once the hook or the repository is gone; unknown until
    // git has been asked (HookChecks).
    std::optional<bool> installed;
};

// The repositories that got the hook, in the order they got it, without asking git (so at once).
Result<std::vector<HookedRepo>> hooked_repos(CoreApi& core);
// Asks git whether the repository's commits are staged; can take seconds on a slow git.
Result<bool> hook_installed(CoreApi& core, const QString& folder);
// Removes Wisp's hook from the repository (putting back the one it kept) and drops it from the
// list; a repository that no longer exists only leaves the list.
Status remove_git_hook(CoreApi& core, const QString& folder);

// Checks the listed repositories' hooks away from the GUI thread, one at a time, and tells each
// answer as it comes (on the thread that owns this object). Starting again drops the answers of a
// check under way; a repository git could not answer for counts as not installed.
class HookChecks : public QObject {
    Q_OBJECT
public:
    explicit HookChecks(CoreApi& core, QObject* parent = nullptr);
    ~HookChecks() override; // waits for the repository being checked, if any

    void start(const std::vector<QString>& folders);

signals:
    void checked(const QString& folder, bool installed);

private:
    CoreApi& m_core;
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<bool>> m_dropped;
    unsigned m_generation = 0;
};

} // namespace wisp::client
