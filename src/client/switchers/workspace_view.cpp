/*
 * Turns the workspace JSON into the lists the firm and project switchers show, and supplies their
 * display texts. The small readers give an empty value for a missing or mistyped field, so
 * workspace_view() skips a damaged part and keeps the rest. The active firm is kept as a slug and
 * looked up on demand, while the active project is copied during the walk.
 */
#include "client/switchers/workspace_view.h"
#include "client/texts.h"

namespace wisp::client {

namespace {

QString qtext_of(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

// Server ids may come as texts or numbers; both compare as text.
QString id_of(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // 42 and "42" both give "42"; a fraction or a boolean gives an empty id.
    if (it->is_number_integer())
        return QString::number(it->get<std::int64_t>());
    return {};
}

// A JSON null counts as absent, so "archivedAt": null means not archived and "myRole": null means
// no role.
bool present(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

// Falls back to a shared null value, so lookups can be chained without checks in between. The
// reference points into the object passed in and must not outlive it.
const Json& member(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

} // namespace

// The pointer refers into firms, so it is valid only while this view lives and the list is
// unchanged.
const FirmItem* WorkspaceView::active_firm() const {
    for (const FirmItem& firm : firms)
        if (firm.slug == active_firm_slug)
            return &firm;
    return nullptr;
}

WorkspaceView workspace_view(const Json& workspace) {
    WorkspaceView view;
    const Json& firms = member(workspace, "firms");
    view.active_firm_slug = qtext_of(firms, "activeFirmSlug");
    const Json& firm_list = member(firms, "firms");
    if (firm_list.is_array()) {
        for (const Json& firm : firm_list) {
            if (!firm.is_object())
                continue;
            const auto personal = firm.find("isPersonal");
            view.firms.push_back({qtext_of(firm, "slug"), qtext_of(firm, "name"),
                                  personal != firm.end() && personal->is_boolean() && personal->get<bool>()});
        }
    }

    const Json& projects = member(workspace, "projects");
    const QString active_project_id = id_of(projects, "activeProjectId");
    const Json& teams = member(projects, "teams");
    if (teams.is_array()) {
        for (const Json& team : teams) {
            TeamSection section{id_of(team, "id"), qtext_of(team, "name"), {}};
            const Json& list = member(team, "projects");
            if (!list.is_array())
                continue;
            for (const Json& project : list) {
                if (!project.is_object() || present(project, "archivedAt") || !present(project, "myRole"))
                    continue;
                ProjectItem item{id_of(project, "id"), qtext_of(project, "slug"), qtext_of(project, "name")};
                // The empty check keeps a project without an id from matching when no active id is
                // known. The first match wins, and a project filtered out above cannot become
                // active. The copy must come before the move below.
                if (!active_project_id.isEmpty() && item.id == active_project_id && !view.active_project)
                    view.active_project = item;
                section.projects.push_back(std::move(item));
            }
            // With empty sections dropped, a non-empty teams list guarantees at least one project
            // to offer.
            if (!section.projects.empty())
                view.teams.push_back(std::move(section));
        }
    }
    return view;
}

QString firm_display_name(const FirmItem* firm) {
    if (!firm)
        return QStringLiteral("Workspace");
    if (firm->personal)
        return QStringLiteral("Personal");
    return firm->name;
}

QString firm_initial(const FirmItem& firm) {
    if (firm.name.isEmpty())
        return QStringLiteral("?");
    // One user-perceived letter, even when it is made of two UTF-16 units.
    const qsizetype length = firm.name.at(0).isHighSurrogate() && firm.name.size() > 1 ? 2 : 1;
    // "acme" gives "A". A letter stored as a surrogate pair needs both units, as taking one would
    // cut it in half.
    return firm.name.left(length).toUpper();
}

QString firm_description(const FirmItem& firm) {
    if (firm.personal)
        return ui_text(workspace_texts::kJustYou);
    return u'/' + firm.slug;
}

QString project_display_name(const WorkspaceView& view) {
    return view.active_project ? view.active_project->name : ui_text(workspace_texts::kNoProject);
}

} // namespace wisp::client
