#pragma once

#include "common/text.h"

// The texts of the sign-in prompt.
namespace wisp::views {

struct sign_in_texts {
    Q_DECLARE_TR_FUNCTIONS(SignIn)

public:
    static constexpr Text kSignInHint{&tr, QT_TR_NOOP("Sign in to sync your staged logs.")};
    static constexpr Text kSignIn{&tr, QT_TR_NOOP("Sign in")};
    static constexpr Text kWaiting{&tr, QT_TR_NOOP("Waiting for approval")};
    static constexpr Text kApproveCode{&tr, QT_TR_NOOP("Approve this code in your browser:")};
    static constexpr Text kCancel{&tr, QT_TR_NOOP("Cancel")};
    static constexpr Text kFailed{&tr, QT_TR_NOOP("Could not sign in")};
};

} // namespace wisp::views
