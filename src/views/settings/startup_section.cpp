#include "views/settings/startup_section.h"

#include "client/autostart.h"
#include "views/settings/texts.h"
#include "views/theme/looks.h"
#include "views/widgets/switch.h"
#include "views/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace wisp::views {

StartupSection::StartupSection(WindowContext& context, QWidget* parent)
    : SectionCard(ui_text(settings_texts::kStartup), ui_text(settings_texts::kStartupDescription), parent),
      m_context(context) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new QLabel(ui_text(settings_texts::kStartAtLogin), this);
    auto* hint = new QLabel(ui_text(settings_texts::kStartAtLoginHint), this);
    set_look(hint, Tone::Muted);
    set_look(hint, TextSize::Sm);
    hint->setWordWrap(true);
    texts->addWidget(label);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    m_switch = new Switch(this);
    m_switch->setAccessibleName(ui_text(settings_texts::kStartAtLogin));
    m_switch->setAccessibleDescription(hint->text());
    label->setBuddy(m_switch);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    content()->addLayout(row);

    m_error = new QLabel(this);
    set_look(m_error, Tone::Danger);
    set_look(m_error, TextSize::Sm);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->hide();
    content()->addWidget(m_error);

    // The state is read when the page is shown (reload), not while the app starts.
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) { apply(on); });
}

void StartupSection::reload() {
    auto state = client::login_item_enabled(m_context.core());
    if (!state) {
        m_error->setText(
            ui_text(settings_texts::kLoginReadFailed).arg(QString::fromStdString(state.error())));
        m_error->show();
        return;
    }
    m_error->hide();
    show_state(*state);
}

void StartupSection::apply(bool on) {
    auto state = client::set_login_item(m_context.core(), on);
    if (!state) {
        m_error->setText(
            ui_text(settings_texts::kLoginChangeFailed).arg(QString::fromStdString(state.error())));
        m_error->show();
        show_state(!on); // the switch goes back to what is on disk
        return;
    }
    m_error->hide();
    show_state(*state);
}

void StartupSection::show_state(bool on) {
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(on);
}

} // namespace wisp::views
