#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

namespace wisp::views {

class Switch;

// A section of the Settings page: a card with a header (title and muted description), its
// content, and an optional footer row.
class SectionCard : public QFrame {
    Q_OBJECT
public:
    SectionCard(const QString& title, const QString& description, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return m_content; }
    // A row under the content, separated by a line; made on first use.
    QHBoxLayout* footer();
    void set_description(const QString& description);
    QLabel* description_label() const { return m_description; }

    // A row of the content: a label over a muted hint, and a switch at the end named by the label
    // and described by the hint.
    Switch* add_switch_row(const QString& label, const QString& hint);
    // A hidden, selectable error line in the danger tone, added to `layout` (the content when none).
    QLabel* add_error_line(QVBoxLayout* layout = nullptr, QWidget* parent = nullptr);

private:
    QLabel* m_description = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QVBoxLayout* m_content = nullptr;
    QHBoxLayout* m_footer = nullptr;
};

// A thin horizontal line in the separator colour.
QFrame* make_separator(QWidget* parent);

} // namespace wisp::views
