/*
 * Joins a commit button and a menu trigger into one control that reflects a ComposerState. Data
 * runs in a circle: a menu pick only writes the type or domain to the state, and refresh() reads
 * the state back into the label, the enabled and busy looks and the menu marks; Composer calls it
 * when the state signals a change. A commit click is passed on as commit_requested, not handled
 * here. The menu may not exist yet, so code that touches it either builds it first or checks for
 * null.
 */
#include "views/composer/commit_controls.h"

#include "client/composer/composer_state.h"
#include "startup/startup.h"
#include "views/composer/busy_button.h"
#include "views/composer/texts.h"
#include "views/menu_placement.h"
#include "views/theme/theme.h"
#include "views/widgets/icons.h"
#include "views/widgets/menu_section.h"
#include "views/window_context.h"

#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace wisp::views {
namespace {

constexpr int kMenuMinWidth = 224;

void add_section(QMenu* menu, const QString& title, const client::Choice* choices, std::size_t count,
                 const char* kind) {
    add_menu_section(menu, title);
    // Each call makes its own exclusive group, so a type and a domain can be checked at the same
    // time while each section keeps a single mark.
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (std::size_t i = 0; i < count; ++i) {
        // "&" would mark a mnemonic.
        QString label = ui_text(choices[i].label);
        QAction* action = menu->addAction(label.replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setCheckable(true);
        action->setData(QString::fromLatin1(choices[i].value));
        // Both sections share one menu, so the kind tells the triggered handler and
        // refresh_marks() which state field the value belongs to.
        action->setProperty("kind", QString::fromLatin1(kind));
        group->addAction(action);
    }
}

} // namespace

// The constructor sets the starting corners itself; this covers a direction change later on.
void CommitControls::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        mirror_corners();
}

void CommitControls::mirror_corners() {
    for (QWidget* part : {static_cast<QWidget*>(m_commit), static_cast<QWidget*>(m_trigger)}) {
        part->setProperty("mirrored", isRightToLeft());
        // A style sheet rule that depends on a property is not reapplied when the property
        // changes, so the part is polished again.
        repolish(part);
    }
}

CommitControls::CommitControls(client::ComposerState& state, const PlacementProfile& profile, QWidget* parent)
    : QWidget(parent), m_state(state), m_profile(profile),
      m_commit(new BusyButton(ui_text(composer_texts::kCommit), this)), m_trigger(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_commit->setIcon(icon(Icon::Commit));
    set_variant(m_commit, Variant::Primary);
    m_commit->setProperty("segment", QStringLiteral("start"));
    m_commit->setCursor(Qt::PointingHandCursor);
    connect(m_commit, &QPushButton::clicked, this, &CommitControls::commit_requested);

    m_trigger->setIcon(icon(Icon::ChevronDown));
    m_trigger->setIconSize(QSize(14, 14));
    m_trigger->setAccessibleName(ui_text(composer_texts::kCommitMenu));
    m_trigger->setToolTip(ui_text(composer_texts::kCommitMenu));
    m_trigger->setProperty("variant", QStringLiteral("primary"));
    m_trigger->setProperty("small", true);
    m_trigger->setProperty("iconOnly", true);
    m_trigger->setProperty("segment", QStringLiteral("end"));
    m_trigger->setCursor(Qt::PointingHandCursor);
    connect(m_trigger, &QToolButton::clicked, this, &CommitControls::open_menu);

    layout->addWidget(m_commit);
    layout->addWidget(m_trigger);
    // The two halves are one control: both take the row's full height, which is the taller
    // half's, and the row keeps that height.
    m_commit->setSizePolicy(m_commit->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    m_trigger->setSizePolicy(m_trigger->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    mirror_corners();
    // The widget may be destroyed before the app is ready; the QPointer is then null and nothing
    // is built.
    startup::after_ready([self = QPointer<CommitControls>(this)] {
        if (self)
            self->build_menu();
    });
    refresh();
}

void CommitControls::build_menu() {
    if (m_menu)
        return;
    m_menu = new QMenu(this);
    m_menu->setTitle(ui_text(composer_texts::kCommitMenu));
    m_menu->setAccessibleName(ui_text(composer_texts::kCommitMenu));
    m_menu->setMinimumWidth(kMenuMinWidth);
    m_menu->setToolTipsVisible(true);
    add_section(m_menu, ui_text(composer_texts::kTypeSection), client::kCommitTypes,
                std::size(client::kCommitTypes), "type");
    m_menu->addSeparator();
    add_section(m_menu, ui_text(composer_texts::kDomainSection), client::kDomains,
                std::size(client::kDomains), "domain");
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) {
        const QString value = action->data().toString();
        // Anything but "type" is taken as a domain, so a third section would need a branch of its
        // own.
        if (action->property("kind").toString() == QLatin1String("type"))
            m_state.set_commit_type(value);
        else
            m_state.set_domain(value);
    });
    refresh_marks();
}

QMenu* CommitControls::menu() {
    build_menu();
    return m_menu;
}

bool CommitControls::menu_open() const {
    return m_menu && m_menu->isVisible();
}

void CommitControls::open_menu() {
    // This must come first: popup_menu() is given m_menu, which is null until the menu is built.
    build_menu();
    refresh();
    popup_menu(m_menu, this, m_profile, MenuAlign::End);
}

void CommitControls::refresh() {
    const auto selected = m_state.selected_count();
    const QString label =
        selected > 0 ? ui_text(composer_texts::kCommitCount).arg(selected) : ui_text(composer_texts::kCommit);
    if (m_commit->text() != label) {
        m_commit->setText(label);
        m_commit->setAccessibleName(label);
    }
    const bool can = m_state.can_commit();
    m_commit->setEnabled(can);
    m_trigger->setEnabled(can);
    // set_busy() ignores an unchanged value, so calling it on every refresh does not disturb the
    // icon the button has saved.
    m_commit->set_busy(m_state.pending_action() == client::PendingAction::Commit);
    refresh_marks();
}

// Called from build_menu() and refresh(). setChecked() does not emit triggered, so redrawing the
// marks never writes back to the state.
void CommitControls::refresh_marks() {
    if (!m_menu)
        return; // marked as it is built
    for (QAction* action : m_menu->actions()) {
        // Entries that cannot be checked, such as the separator, carry no choice.
        if (!action->isCheckable())
            continue;
        const bool type = action->property("kind").toString() == QLatin1String("type");
        const QString current = type ? m_state.commit_type() : m_state.domain();
        action->setChecked(action->data().toString() == current);
    }
}

} // namespace wisp::views
