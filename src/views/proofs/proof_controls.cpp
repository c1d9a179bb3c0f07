#include "views/proofs/proof_controls.h"

#include "client/composer_state.h"
#include "views/window_context.h"

#include <QLabel>
#include <QPushButton>

namespace wisp::views {

ProofControls::ProofControls(WindowContext& context, client::ComposerState& state, QWidget* composer)
    : QObject(composer), m_context(context), m_state(state), m_composer(composer) {
    m_menu_button = new QPushButton(QStringLiteral("Proof"), composer);
    m_chip_strip = new QWidget(composer);
    m_chip_strip->hide();
    m_problems = new QLabel(composer);
    m_problems->hide();
}

ProofControls::~ProofControls() = default;

void ProofControls::add_files(const QList<QUrl>&) {}

bool ProofControls::popup_open() const {
    return false;
}

} // namespace wisp::views
