/*
 * Each text pairs the "SignIn" translation context with its English source; QT_TRANSLATE_NOOP only
 * marks the string for extraction, so both contexts must match.
 */
#pragma once

#include "views/text.h"

// The texts of the sign-in prompt.
namespace wisp::views::sign_in_texts {

inline constexpr Text kSignInHint{"SignIn", QT_TRANSLATE_NOOP("SignIn", "Sign in to sync your staged logs.")};
inline constexpr Text kSignIn{"SignIn", QT_TRANSLATE_NOOP("SignIn", "Sign in")};
// Used as the spinner's accessible name, not as visible text.
inline constexpr Text kWaiting{"SignIn", QT_TRANSLATE_NOOP("SignIn", "Waiting for approval")};
inline constexpr Text kApproveCode{"SignIn",
                                   QT_TRANSLATE_NOOP("SignIn", "Approve this code in your browser:")};
inline constexpr Text kCancel{"SignIn", QT_TRANSLATE_NOOP("SignIn", "Cancel")};
inline constexpr Text kFailed{"SignIn", QT_TRANSLATE_NOOP("SignIn", "Could not sign in")};

} // namespace wisp::views::sign_in_texts
