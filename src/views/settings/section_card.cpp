/*
 * Lays out a settings card from top to bottom: a header with title and description, a content area
 * and, on request, a footer under a separator. Sections built on it add their own widgets to the
 * content and can use its helpers for switch rows and error lines. Rows appear in the order of the
 * calls that add them.
 */
#include "views/settings/section_card.h"

#include "views/theme/fonts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/direction.h"
#include "views/widgets/switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wisp::views {

SectionCard::SectionCard(const QString& title, const QString& description, QWidget* parent) : QFrame(parent) {
    set_look(this, Surface::Card);
    setAccessibleName(title);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);

    auto* header = new QVBoxLayout;
    // The outer layout adds no spacing, so the gaps come from these margins: 4 px below the header
    // and 8 px above the content put 12 px between them.
    header->setContentsMargins(20, 16, 20, 4);
    header->setSpacing(2);
    auto* heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(rem_to_px(rem::kBase));
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    heading->setAccessibleName(title);
    mark_heading(heading);
    header->addWidget(heading);
    m_description = new QLabel(description, this);
    set_look(m_description, Tone::Muted);
    set_look(m_description, TextSize::Sm);
    m_description->setWordWrap(true);
    header->addWidget(m_description);
    m_outer->addLayout(header);

    m_content = new QVBoxLayout;
    m_content->setContentsMargins(20, 8, 20, 16);
    m_content->setSpacing(0);
    m_outer->addLayout(m_content);
}

// Made at the first call, together with its separator, so a card that never asks has neither.
// Later calls return the same layout.
QHBoxLayout* SectionCard::footer() {
    if (m_footer)
        return m_footer;
    m_outer->addWidget(make_separator(this));
    m_footer = new QHBoxLayout;
    m_footer->setContentsMargins(20, 12, 20, 12);
    m_footer->setSpacing(8);
    m_outer->addLayout(m_footer);
    return m_footer;
}

void SectionCard::set_description(const QString& description) {
    m_description->setText(description);
}

QFrame* make_separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    // A frame without a shape draws nothing; the visible line is the 1 px background, filled with
    // the palette's Window color.
    line->setAutoFillBackground(true);
    const auto paint = [line] {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, Theme::instance().colors().separator);
        line->setPalette(palette);
    };
    paint();
    // With the line as context object, the connection ends when the line is destroyed, so paint
    // never runs on a dangling pointer.
    QObject::connect(&Theme::instance(), &Theme::changed, line, paint);
    return line;
}

// Returns the switch unconnected: the caller sets its state and listens to it. The label and hint
// are also given to the switch as accessible name and description, since it carries no text of its
// own.
Switch* SectionCard::add_switch_row(const QString& label_text, const QString& hint_text) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new QLabel(label_text, this);
    auto* hint = new QLabel(hint_text, this);
    set_look(hint, Tone::Muted);
    set_look(hint, TextSize::Sm);
    hint->setWordWrap(true);
    texts->addWidget(label);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    auto* control = new Switch(this);
    control->setAccessibleName(label_text);
    control->setAccessibleDescription(hint_text);
    label->setBuddy(control);
    row->addWidget(control, 0, Qt::AlignVCenter);
    m_content->addLayout(row);
    return control;
}

// A null layout means the card's content, a null parent the card itself. The line starts hidden
// and takes no room until the caller sets a text and shows it.
QLabel* SectionCard::add_error_line(QVBoxLayout* layout, QWidget* parent) {
    auto* error = new QLabel(parent ? parent : this);
    set_look(error, Tone::Danger);
    set_look(error, TextSize::Sm);
    error->setWordWrap(true);
    align_to_layout(error, Qt::AlignTop);
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error->hide();
    (layout ? layout : m_content)->addWidget(error);
    return error;
}

} // namespace wisp::views
