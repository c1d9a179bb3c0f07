#pragma once

#include "common/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace wisp::client {

struct FirmItem {
    QString slug;
    QString name;
    bool personal = false;
};

struct ProjectItem {
    QString id;
    QString slug;
    QString name;
};

// A team with the projects it offers; teams that offer none are left out.
struct TeamSection {
    QString id;
    QString name;
    std::vector<ProjectItem> projects;
};

// What the firm and project switchers show of a workspace ({firms, projects} as the workspace read
// answers it). Fields that are missing or of the wrong type read as absent.
struct WorkspaceView {
    std::vector<FirmItem> firms;
    QString active_firm_slug;
    // Projects offered: not archived, and the user has a role in them.
    std::vector<TeamSection> teams;
    std::optional<ProjectItem> active_project;

    // The listed firm whose slug is the active one, if any.
    const FirmItem* active_firm() const;
    bool offers_projects() const { return !teams.empty(); }
};

WorkspaceView workspace_view(const Json& workspace);

// "Workspace" when the active firm is not listed, "Personal" for a personal firm, else its name.
QString firm_display_name(const FirmItem* firm);
// The first letter of the name in capitals, "?" without a name.
QString firm_initial(const FirmItem& firm);
// "Just you" for a personal firm, else "/" and the slug.
QString firm_description(const FirmItem& firm);
// The active project's name, or "No project".
QString project_display_name(const WorkspaceView& view);

} // namespace wisp::client
