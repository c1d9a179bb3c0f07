/*
 * Holds the English source texts of the proof controls as compile-time constants, which the views
 * pass to ui_text() when they need a string to show. QT_TRANSLATE_NOOP translates nothing itself;
 * it marks the literal so that Qt's lupdate collects it under the context "Proofs". That context
 * stands twice in an entry, as a value and in the macro, and the two are kept equal. Qt finds a
 * translation by context and source text, so rewording a text here detaches its existing
 * translations. Places marked %1 or %2 are filled afterwards with QString::arg.
 */
#pragma once

#include "views/text.h"

// The texts of the proof attachments: the Proof menu and its chips, the link dialog and the GitHub
// dialog.
namespace wisp::views::proofs_texts {

// The Proof menu and the file chooser.
inline constexpr Text kProof{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Proof")};
// Title and accessible name of the menu itself, while kProof is the button's first label, replaced
// when ProofControls::refresh() runs.
inline constexpr Text kAttachProof{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Attach proof")};
inline constexpr Text kLinkToWork{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Link to the work")};
inline constexpr Text kFromGithub{"Proofs", QT_TRANSLATE_NOOP("Proofs", "From GitHub")};
// Used twice, as the menu action and as the file chooser's window title, so the wording has to
// suit both.
inline constexpr Text kUploadFiles{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Upload files")};
// %1: the accepted file name patterns.
inline constexpr Text kProofFilesFilter{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Proof files (%1)")};
// QFileDialog reads the patterns from the parentheses, so a translation must keep them here and in
// kProofFilesFilter. There an extension abc becomes "*.abc *.ABC" in place of %1.
inline constexpr Text kAllFilesFilter{"Proofs", QT_TRANSLATE_NOOP("Proofs", "All files (*)")};

// The chips of attached proof.
inline constexpr Text kAttachedProof{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Attached proof")};
// The short tooltip of a chip's cross; kRemoveNamed is the same button's accessible name and adds
// the chip's text.
inline constexpr Text kRemove{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Remove")};
// %1: the chip's text.
inline constexpr Text kRemoveNamed{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Remove %1")};

// Both dialogs.
inline constexpr Text kClose{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Close")};
inline constexpr Text kCancel{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Cancel")};

// The link dialog.
inline constexpr Text kAddALink{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Add a link")};
inline constexpr Text kLinkAction{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Link")};
inline constexpr Text kAdd{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Add")};
inline constexpr Text kLinkInvalid{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Paste a full https:// link.")};

// The GitHub dialog.
inline constexpr Text kAddFromGithub{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Add from GitHub")};
// The 30 is part of the sentence and not a placeholder, so another period needs a new text and new
// translations.
inline constexpr Text kGithubIntro{
    "Proofs", QT_TRANSLATE_NOOP("Proofs", "Your pull requests and commits from the last 30 days.")};
inline constexpr Text kRepository{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Repository")};
inline constexpr Text kSearchRepositories{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Search repositories")};
inline constexpr Text kAllRepositories{"Proofs", QT_TRANSLATE_NOOP("Proofs", "All repositories")};
inline constexpr Text kKindOfWork{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Kind of work")};
// This and kCommits also serve as %1 in kSelectAll, giving "Select all Commits", so a new wording
// has to read well there too.
inline constexpr Text kPullRequests{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Pull requests")};
inline constexpr Text kCommits{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Commits")};
inline constexpr Text kFilterPlaceholder{"Proofs",
                                         QT_TRANSLATE_NOOP("Proofs", "Filter by title or repository")};
inline constexpr Text kFilterName{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Filter by title")};
inline constexpr Text kSearch{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Search")};
inline constexpr Text kClearFilter{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Clear the filter")};
inline constexpr Text kLoadingWork{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Loading GitHub work")};
inline constexpr Text kPasteLabel{"Proofs",
                                  QT_TRANSLATE_NOOP("Proofs", "Or paste a pull request or commit link")};
inline constexpr Text kAddLink{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Add link")};
inline constexpr Text kAttach{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Attach")};
inline constexpr Text kPasteInvalid{
    "Proofs", QT_TRANSLATE_NOOP("Proofs", "Paste a github.com pull request or commit link.")};
// The adjacent literals are joined into one text; the space that ends the first keeps "the" and
// "network" apart.
inline constexpr Text kUnavailable{
    "Proofs", QT_TRANSLATE_NOOP("Proofs", "Could not load GitHub, and nothing was saved yet. Connect to the "
                                          "network, or paste a link below.")};
// Rich text: the link's target "connect" opens the connections page.
inline constexpr Text kNotConnected{
    "Proofs",
    QT_TRANSLATE_NOOP("Proofs", "GitHub is not connected. <a href=\"connect\">Connect it in Settings</a>.")};
// %1: the table's name ("Pull requests", "Commits").
inline constexpr Text kSelectAll{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Select all %1")};
// %1: how many rows are ticked.
inline constexpr Text kSelectedCount{"Proofs", QT_TRANSLATE_NOOP("Proofs", "%1 selected")};

// The rows of the work table: "Select <title>", "<detail>, <status>".
inline constexpr Text kSelectRow{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Select %1")};
// QString::arg fills places by number and not by position, so a translation may put the status,
// %2, before the detail, %1.
inline constexpr Text kRowDescription{"Proofs", QT_TRANSLATE_NOOP("Proofs", "%1, %2")};
// A state, like the ones below, and not a command. Another entry with the source text "Open" in
// this context would share its translation.
inline constexpr Text kStatusOpen{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Open")};
inline constexpr Text kStatusMerged{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Merged")};
inline constexpr Text kStatusClosed{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Closed")};
inline constexpr Text kStatusCommit{"Proofs", QT_TRANSLATE_NOOP("Proofs", "Commit")};

} // namespace wisp::views::proofs_texts
