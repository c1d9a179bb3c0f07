/*
 * Holds the composer's texts as constants that pair the "Composer" context with an English source
 * string. QT_TRANSLATE_NOOP only marks the string for extraction and leaves it as it is; the code
 * that shows a text passes it through ui_text. The English string is also the lookup key, so
 * changing it here parts it from existing translations.
 */
#pragma once

#include "views/text.h"

// The composer's texts: the text area, Stage, the link row and the commit split button.
namespace wisp::views::composer_texts {

inline constexpr Text kTextPlaceholder{
    "Composer", QT_TRANSLATE_NOOP("Composer", "What did you just do? Paste a link to attach it.")};
// The text area's accessible name: the question without the hint about pasting.
inline constexpr Text kTextName{"Composer", QT_TRANSLATE_NOOP("Composer", "What did you just do?")};
// Used as the accessible name of the whole composer.
inline constexpr Text kDropName{"Composer", QT_TRANSLATE_NOOP("Composer", "Drop files to attach as proof")};
inline constexpr Text kStage{"Composer", QT_TRANSLATE_NOOP("Composer", "Stage")};
inline constexpr Text kStageTip{"Composer", QT_TRANSLATE_NOOP("Composer", "Add to the checklist")};
inline constexpr Text kCommit{"Composer", QT_TRANSLATE_NOOP("Composer", "Commit")};
// %1: the number of selected entries.
inline constexpr Text kCommitCount{"Composer", QT_TRANSLATE_NOOP("Composer", "Commit %1")};
inline constexpr Text kCommitMenu{"Composer", QT_TRANSLATE_NOOP("Composer", "Commit type and domain")};
inline constexpr Text kTypeSection{"Composer", QT_TRANSLATE_NOOP("Composer", "Type")};
inline constexpr Text kDomainSection{"Composer", QT_TRANSLATE_NOOP("Composer", "Domain")};
// %1: the link's label ("octo/app#12", "example.com").
inline constexpr Text kLinkedPull{"Composer", QT_TRANSLATE_NOOP("Composer", "Linked pull request %1")};
inline constexpr Text kLinkedCommit{"Composer", QT_TRANSLATE_NOOP("Composer", "Linked commit %1")};
inline constexpr Text kLinked{"Composer", QT_TRANSLATE_NOOP("Composer", "Linked %1")};
inline constexpr Text kUnlink{"Composer", QT_TRANSLATE_NOOP("Composer", "Unlink")};
// The accessible name of the icon-only button, with the link's label filled in; kUnlink is its
// tooltip.
inline constexpr Text kUnlinkNamed{"Composer", QT_TRANSLATE_NOOP("Composer", "Unlink %1")};

} // namespace wisp::views::composer_texts
