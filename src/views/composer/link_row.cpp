/*
 * Shows the attached link as a chip with a button to drop it, ahead of the proof strip in one
 * horizontal row. A link may be set before the row's widgets exist: it is kept in m_link, and
 * build() ends by showing it. The unlink button only emits a signal; the link leaves the row when
 * set_link() is called with no value.
 */
#include "views/composer/link_row.h"

#include "views/composer/texts.h"
#include "views/theme/theme.h"
#include "views/widgets/chip.h"
#include "views/widgets/icons.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace wisp::views {

LinkRow::LinkRow(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
}

void LinkRow::build(QWidget* proof_strip) {
    // A second call would add another chip and button to the same layout, so it stops here.
    if (built())
        return;
    m_chip = new Chip(Role::Neutral, this);
    m_chip->set_lifted(true); // it lies on the composer's field group
    m_unlink = new QToolButton(this);
    m_unlink->setIcon(icon(Icon::Cross));
    m_unlink->setIconSize(QSize(12, 12));
    m_unlink->setProperty("variant", QStringLiteral("ghost"));
    m_unlink->setProperty("small", true);
    m_unlink->setProperty("iconOnly", true);
    m_unlink->setCursor(Qt::PointingHandCursor);
    connect(m_unlink, &QToolButton::clicked, this, &LinkRow::unlink_requested);
    // The cast holds because the constructor installs a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->addWidget(m_chip);
    row->addWidget(m_unlink);
    if (proof_strip)
        row->addWidget(proof_strip, 1);
    // Keeps the chips at the start while the strip is hidden.
    row->addStretch(0);
    show_link();
}

QString LinkRow::linked_text(const client::RecognisedLink& link) {
    using t = composer_texts;
    const Text linked = link.kind == client::LinkKind::Pull     ? t::kLinkedPull
                        : link.kind == client::LinkKind::Commit ? t::kLinkedCommit
                                                                : t::kLinked;
    return ui_text(linked).arg(link.label);
}

void LinkRow::set_link(const std::optional<client::RecognisedLink>& link) {
    if (built() && link == m_link)
        return;
    m_link = link;
    // show_link() uses m_chip and m_unlink without checking them, and both are null until build().
    if (built())
        show_link();
}

void LinkRow::show_link() {
    const std::optional<client::RecognisedLink>& link = m_link;
    m_chip->setVisible(link.has_value());
    m_unlink->setVisible(link.has_value());
    // The hidden chip keeps the last link's texts until another link overwrites them.
    if (!link)
        return;
    m_chip->set_icon(link_kind_icon(link->kind));
    m_chip->set_text(linked_text(*link));
    m_chip->setAccessibleName(linked_text(*link));
    m_chip->setToolTip(link->url);
    m_unlink->setAccessibleName(ui_text(composer_texts::kUnlinkNamed).arg(link->label));
    m_unlink->setToolTip(ui_text(composer_texts::kUnlink));
}

} // namespace wisp::views
