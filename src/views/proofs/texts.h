#pragma once

#include "common/text.h"

// The texts of the proof attachments: the Proof menu and its chips, the link dialog and the GitHub
// dialog.
namespace wisp::views {

struct proofs_texts {
    Q_DECLARE_TR_FUNCTIONS(Proofs)

public:
    // The Proof menu and the file chooser.
    static constexpr Text kProof{&tr, QT_TR_NOOP("Proof")};
    static constexpr Text kAttachProof{&tr, QT_TR_NOOP("Attach proof")};
    static constexpr Text kLinkToWork{&tr, QT_TR_NOOP("Link to the work")};
    static constexpr Text kFromGithub{&tr, QT_TR_NOOP("From GitHub")};
    static constexpr Text kUploadFiles{&tr, QT_TR_NOOP("Upload files")};
    //: %1: the accepted file name patterns.
    static constexpr Text kProofFilesFilter{&tr, QT_TR_NOOP("Proof files (%1)")};
    static constexpr Text kAllFilesFilter{&tr, QT_TR_NOOP("All files (*)")};
    // The same two types by name alone, in the desktop's own file chooser.
    static constexpr Text kProofFilesName{&tr, QT_TR_NOOP("Proof files")};
    static constexpr Text kAllFilesName{&tr, QT_TR_NOOP("All files")};

    // The chips of attached proof.
    static constexpr Text kAttachedProof{&tr, QT_TR_NOOP("Attached proof")};
    static constexpr Text kRemove{&tr, QT_TR_NOOP("Remove")};
    //: %1: the chip's text.
    static constexpr Text kRemoveNamed{&tr, QT_TR_NOOP("Remove %1")};

    // Both dialogs.
    static constexpr Text kClose{&tr, QT_TR_NOOP("Close")};
    static constexpr Text kCancel{&tr, QT_TR_NOOP("Cancel")};

    // The link dialog.
    static constexpr Text kAddALink{&tr, QT_TR_NOOP("Add a link")};
    static constexpr Text kLinkAction{&tr, QT_TR_NOOP("Link")};
    static constexpr Text kAdd{&tr, QT_TR_NOOP("Add")};
    static constexpr Text kLinkInvalid{&tr, QT_TR_NOOP("Paste a full https:// link.")};

    // The GitHub dialog.
    static constexpr Text kAddFromGithub{&tr, QT_TR_NOOP("Add from GitHub")};
    static constexpr Text kGithubIntro{&tr,
                                       QT_TR_NOOP("Your pull requests and commits from the last 30 days.")};
    static constexpr Text kRepository{&tr, QT_TR_NOOP("Repository")};
    static constexpr Text kSearchRepositories{&tr, QT_TR_NOOP("Search repositories")};
    static constexpr Text kAllRepositories{&tr, QT_TR_NOOP("All repositories")};
    static constexpr Text kKindOfWork{&tr, QT_TR_NOOP("Kind of work")};
    static constexpr Text kPullRequests{&tr, QT_TR_NOOP("Pull requests")};
    static constexpr Text kCommits{&tr, QT_TR_NOOP("Commits")};
    static constexpr Text kFilterPlaceholder{&tr, QT_TR_NOOP("Filter by title or repository")};
    static constexpr Text kFilterName{&tr, QT_TR_NOOP("Filter by title")};
    static constexpr Text kSearch{&tr, QT_TR_NOOP("Search")};
    static constexpr Text kClearFilter{&tr, QT_TR_NOOP("Clear the filter")};
    static constexpr Text kLoadingWork{&tr, QT_TR_NOOP("Loading GitHub work")};
    static constexpr Text kPasteLabel{&tr, QT_TR_NOOP("Or paste a pull request or commit link")};
    static constexpr Text kAddLink{&tr, QT_TR_NOOP("Add link")};
    static constexpr Text kAttach{&tr, QT_TR_NOOP("Attach")};
    static constexpr Text kPasteInvalid{&tr, QT_TR_NOOP("Paste a github.com pull request or commit link.")};
    static constexpr Text kUnavailable{
        &tr, QT_TR_NOOP("Could not load GitHub, and nothing was saved yet. Connect to the "
                        "network, or paste a link below.")};
    // Rich text: the link's target "connect" opens the connections page.
    static constexpr Text kNotConnected{
        &tr, QT_TR_NOOP("GitHub is not connected. <a href=\"connect\">Connect it in Settings</a>.")};
    //: %n: how many rows are ticked.
    static constexpr Text kSelectedCount{&tr, QT_TR_N_NOOP("%n selected")};

    // The rows of the work table: "Select <title>", "<detail>, <status>".
    static constexpr Text kSelectRow{&tr, QT_TR_NOOP("Select %1")};
    static constexpr Text kRowDescription{&tr, QT_TR_NOOP("%1, %2")};
    static constexpr Text kStatusOpen{&tr, QT_TR_NOOP("Open")};
    static constexpr Text kStatusMerged{&tr, QT_TR_NOOP("Merged")};
    static constexpr Text kStatusClosed{&tr, QT_TR_NOOP("Closed")};
    static constexpr Text kStatusCommit{&tr, QT_TR_NOOP("Commit")};
};

} // namespace wisp::views
