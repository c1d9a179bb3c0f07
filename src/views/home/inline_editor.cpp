/*
 * Edits one text in place and turns keys and clicks into two signals, save_requested and
 * cancel_requested. It stores nothing and does not close itself: the list that owns it runs the
 * save, reports its progress through set_saving and removes the editor. Keys reach handle_key by
 * two ways, the filter on the three children and the editor's own keyPressEvent.
 */
#include "views/home/inline_editor.h"

#include "views/home/texts.h"
#include "views/theme/fonts.h"
#include "views/theme/looks.h"
#include "views/widgets/icon_button.h"
#include "views/widgets/row_paint.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace wisp::views {

namespace {

bool is_enter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

InlineEditor::InlineEditor(const QString& client_log_id, const QString& start_text, QWidget* parent)
    : QWidget(parent), m_id(client_log_id), m_start(start_text) {
    setAutoFillBackground(false);
    m_field = new QLineEdit(start_text, this);
    m_field->setAccessibleName(ui_text(home_texts::kEditField));
    set_look(m_field, Field::Secondary);
    m_field->setFont(small_font(m_field->font()));
    m_field->installEventFilter(this);
    m_save = new IconButton(Icon::Check, ui_text(home_texts::kSave), this);
    m_cancel = new IconButton(Icon::Cross, ui_text(home_texts::kCancelEditing), this);
    m_save->installEventFilter(this);
    m_cancel->installEventFilter(this);
    connect(m_save, &QToolButton::clicked, this, &InlineEditor::save_requested);
    connect(m_cancel, &QToolButton::clicked, this, &InlineEditor::cancel_requested);
    // Focus given to the editor lands in the field, which the list relies on when it opens one.
    setFocusProxy(m_field);
}

QString InlineEditor::text() const {
    return m_field->text();
}

// The flag stops a second save by Enter, the busy button one by click. Cancel and the field stay
// usable meanwhile.
void InlineEditor::set_saving(bool saving) {
    m_saving = saving;
    m_save->set_busy(saving);
}

// The Cancel button is tested before m_saving, so Enter on it still cancels during a save. Enter
// elsewhere is then swallowed: of two quick presses, the second emits nothing once the owner has
// called set_saving(true).
bool InlineEditor::handle_key(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit cancel_requested();
        return true;
    }
    if (is_enter(event->key())) {
        if (m_cancel->hasFocus())
            emit cancel_requested();
        else if (!m_saving)
            emit save_requested();
        return true;
    }
    return false;
}

bool InlineEditor::event(QEvent* event) {
    // No window shortcut fires while typing here.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Qt asks the focused child first, so the override must be accepted here as well as in event().
// Ctrl+C, for example, then comes as a key press, handle_key returns false and the field copies.
bool InlineEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == m_field || watched == m_save || watched == m_cancel))
        return handle_key(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void InlineEditor::keyPressEvent(QKeyEvent* event) {
    handle_key(event);
    // Whatever the field and the buttons left is kept here, so Escape never hides the window.
    event->accept();
}

// The children are in no layout; their places are set here, from the editor's own size.
void InlineEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const auto cell = staged_row::editor_cell(rect());
    m_field->setGeometry(cell.field);
    m_save->setGeometry(cell.save);
    m_cancel->setGeometry(cell.cancel);
}

} // namespace wisp::views
