/*
 * Asks for one link and adds it to the composer's state. Enter and the Add button both lead to
 * submit(), which closes the dialog only when the link is accepted and otherwise shows an error
 * under the field. The error stays until the user edits the text or a later submit succeeds.
 * Closing by Cancel leaves the field as it is.
 */
#include "views/proofs/link_dialog.h"

#include "client/proofs/proof_attachments.h"
#include "views/proofs/texts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/icons.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wisp::views {

LinkDialog::LinkDialog(QWidget* anchor, const PlacementProfile& profile, client::ComposerState& state)
    : OverlayDialog(anchor, profile, ui_text(proofs_texts::kAddALink), ui_text(proofs_texts::kClose), 448),
      m_state(state) {
    auto* label = new QLabel(ui_text(proofs_texts::kLinkToWork), panel());
    set_look(label, TextSize::Sm);
    m_field = new QLineEdit(panel());
    m_field->setPlaceholderText(QStringLiteral("https://"));
    m_field->setAccessibleName(ui_text(proofs_texts::kLinkToWork));
    name_field_action(m_field->addAction(icon(Icon::Link), QLineEdit::LeadingPosition),
                      ui_text(proofs_texts::kLinkAction));
    label->setBuddy(m_field);
    m_error = new QLabel(ui_text(proofs_texts::kLinkInvalid), panel());
    set_look(m_error, Tone::Danger);
    set_look(m_error, TextSize::Xs);
    m_error->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(ui_text(proofs_texts::kCancel), panel());
    set_variant(cancel, Variant::Secondary);
    cancel->setAutoDefault(false);
    m_add = new QPushButton(ui_text(proofs_texts::kAdd), panel());
    set_variant(m_add, Variant::Primary);
    // Enter in the field submits (below); the button is not the dialog's default, so it does not
    // submit a second time.
    m_add->setAutoDefault(false);
    m_add->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);

    body()->addWidget(label);
    body()->addWidget(m_field);
    body()->addWidget(m_error);
    body()->addLayout(buttons);

    // textEdited fires only for the user's own edits, while textChanged below also fires when code
    // sets or clears the text. Add's enabled state therefore follows the text in both cases.
    connect(m_field, &QLineEdit::textEdited, this, [this] { set_invalid(false); });
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_add->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_field, &QLineEdit::returnPressed, this, &LinkDialog::submit);
    connect(m_add, &QPushButton::clicked, this, &LinkDialog::submit);
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::close_dialog);
}

void LinkDialog::open_dialog() {
    open(m_field);
    // Text left from an earlier opening is selected, so typing or pasting replaces it.
    m_field->selectAll();
}

void LinkDialog::submit() {
    // Enter arrives here even while Add is disabled, so blank text must be stopped again; it is
    // ignored without showing the error.
    if (m_field->text().trimmed().isEmpty())
        return;
    if (!client::add_link(m_state, m_field->text())) {
        set_invalid(true);
        return;
    }
    m_field->clear();
    // clear() does not emit textEdited, so an earlier error has to be reset by hand.
    set_invalid(false);
    close_dialog();
}

void LinkDialog::set_invalid(bool invalid) {
    // Does nothing unless the state changes, so a second refused submit without an edit in between
    // raises no second alert. isVisibleTo() reports the label's own shown or hidden state even
    // while the dialog is closed, when isVisible() would be false either way.
    if (m_error->isVisibleTo(panel()) == invalid)
        return;
    m_error->setVisible(invalid);
    m_field->setProperty("invalid", invalid);
    m_field->setAccessibleDescription(invalid ? ui_text(proofs_texts::kLinkInvalid) : QString());
    // A changed dynamic property does not restyle a widget by itself; the style has to be applied
    // again.
    repolish(m_field);
    if (invalid) {
        QAccessibleEvent alert(m_error, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

} // namespace wisp::views
