#include "views/sign_in/sign_in_prompt.h"

#include "views/window_context.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wisp::views {

SignInPrompt::SignInPrompt(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Sign in to sync your staged logs."), this));
}

} // namespace wisp::views
