#include "client/settings/git_hooks.h"

#include <QMetaObject>

namespace wisp::client {

Result<std::vector<HookedRepo>> hooked_repos(CoreApi& core) {
    // Without the check, which runs git for every repository: HookChecks asks each one apart.
    // "check" is optional on the wire, so it goes by the command's name.
    auto answer = core.invoke(commands::kGitHookList.name, Json{{"check", false}});
    if (!answer)
        return answer.take_error();
    std::vector<HookedRepo> repos;
    if (answer->contains("repositories") && (*answer)["repositories"].is_array()) {
        for (const auto& item : (*answer)["repositories"]) {
            if (!item.is_object() || !item.contains("repo") || !item["repo"].is_string())
                continue;
            HookedRepo repo{QString::fromStdString(item["repo"].get<std::string>()), std::nullopt};
            if (item.contains("installed") && item["installed"].is_boolean())
                repo.installed = item["installed"].get<bool>();
            repos.push_back(std::move(repo));
        }
    }
    return repos;
}

Result<bool> hook_installed(CoreApi& core, const QString& folder) {
    auto answer = core.invoke(commands::kGitHookStatus, {folder.toStdString()});
    if (!answer)
        return answer.take_error();
    return answer->is_object() && answer->value("installed", false);
}

Status remove_git_hook(CoreApi& core, const QString& folder) {
    auto answer = core.invoke(commands::kGitHookUninstall, {folder.toStdString()});
    if (!answer)
        return answer.take_error();
    return {};
}

HookChecks::HookChecks(CoreApi& core, QObject* parent) : QObject(parent), m_core(core) {
    m_pool.setMaxThreadCount(1);
}

HookChecks::~HookChecks() {
    if (m_dropped)
        *m_dropped = true;
    m_pool.waitForDone();
}

void HookChecks::start(const std::vector<QString>& folders) {
    if (m_dropped)
        *m_dropped = true;
    m_dropped = std::make_shared<std::atomic<bool>>(false);
    const unsigned generation = ++m_generation;
    // The command only runs git and reads the list file: it shares nothing with the commands the
    // GUI thread runs meanwhile.
    m_pool.start([this, folders, generation, dropped = m_dropped] {
        for (const QString& folder : folders) {
            if (*dropped)
                return;
            auto installed = hook_installed(m_core, folder);
            const bool answer = installed && *installed;
            // This object outlives the task (its destructor waits for it), and an answer still
            // queued when it goes is dropped with it.
            QMetaObject::invokeMethod(
                this,
                [this, folder, answer, generation] {
                    if (generation == m_generation)
                        emit checked(folder, answer);
                },
                Qt::QueuedConnection);
        }
    });
}

} // namespace wisp::client
