#include "views/composer/composer.h"

#include "client/cache/queries.h"
#include "client/composer/composer_actions.h"
#include "startup/startup.h"
#include "views/composer/busy_button.h"
#include "views/composer/commit_controls.h"
#include "views/composer/hover_tip.h"
#include "views/composer/link_row.h"
#include "views/composer/texts.h"
#include "views/proofs/proof_controls.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/toast.h"
#include "views/window_context.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <cmath>

namespace wisp::views {
namespace {

// Two lines of text, the document's margins and the field's own frame and padding, as the style
// sheet has set them (so measured once the field is polished, and again when its style changes).
// The text area counts a line as shown only when the margin and one pixel more fit under it, or
// it scrolls a two-line text by a line.
int two_line_height(const QPlainTextEdit* edit) {
    const QFontMetrics metrics(edit->document()->defaultFont());
    const int margins = edit->contentsMargins().top() + edit->contentsMargins().bottom();
    const int document = static_cast<int>(std::ceil(3 * edit->document()->documentMargin())) + 1;
    return 2 * metrics.lineSpacing() + document + 2 * edit->frameWidth() + margins;
}

// The local files among dropped urls (folders and remote addresses are no proof files).
QList<QUrl> dropped_files(const QMimeData* data) {
    // Null data, or data without urls, gives an empty list, which callers read as "not ours". A
    // mix of files and folders gives just the files, in their order. isDir is also false for a
    // path that does not exist, so such a url stays in.
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isDir())
            files.push_back(url);
    }
    return files;
}

// A ring in the focus colour around the composer while files are dragged over it: here they will
// be attached.
class DropOutline : public QWidget {
public:
    explicit DropOutline(QWidget* parent) : QWidget(parent) {
        // The outline lies on top of the whole composer, so it has to let the pointer through to
        // the widgets under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::instance().colors().focus, 2);
        painter.setPen(pen);
        // The pen is 2 wide and centred on its path, so the path is drawn in by 1 on each side. On
        // a 200 by 100 widget it measures 198 by 98, and the ring ends at the widget's edge
        // instead of being cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }
};

} // namespace

Composer::Composer(WindowContext& context, Selection selection, QWidget* parent)
    : QWidget(parent), m_context(context), m_selection(selection) {
    if (m_selection == Selection::EveryStaged)
        m_state.set_every_staged(0);
    setAcceptDrops(true);
    setAccessibleName(ui_text(composer_texts::kDropName));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* group = new QFrame(this);
    group->setObjectName(QStringLiteral("composerFieldGroup"));
    set_look(group, Surface::FieldGroup);
    auto* rows = new QVBoxLayout(group);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(8);
    outer->addWidget(group);

    m_proofs = new ProofControls(context, m_state, this);
    connect(m_proofs, &ProofControls::text_focus_wanted, this, &Composer::focus_text_area);
    connect(m_proofs, &ProofControls::window_focus_wanted, this, [this] {
        window()->activateWindow();
        focus_text_area();
    });
    connect(m_proofs, &ProofControls::link_row_wanted, this, &Composer::build_link_row);

    m_link_row = new LinkRow(group);
    connect(m_link_row, &LinkRow::unlink_requested, this, [this] {
        m_state.unlink();
        focus_text_area();
    });
    rows->addWidget(m_link_row);

    m_text = new QPlainTextEdit(group);
    m_text->setObjectName(QStringLiteral("composerText"));
    m_text->setPlaceholderText(ui_text(composer_texts::kTextPlaceholder));
    m_text->setAccessibleName(ui_text(composer_texts::kTextName));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setTabChangesFocus(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    set_look(m_text, Field::Bare);
    m_text->document()->setDocumentMargin(2);
    m_text->setFixedHeight(two_line_height(m_text));
    m_text->installEventFilter(this);
    // The text area would take dropped files as their addresses: the composer sees drags first.
    m_text->viewport()->installEventFilter(this);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_state.set_text(m_text->toPlainText()); });
    rows->addWidget(m_text);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->setSpacing(6);
    toolbar->addWidget(m_proofs->menu_button());
    m_own_items = new QHBoxLayout;
    m_own_items->setContentsMargins(0, 0, 0, 0);
    m_own_items->setSpacing(6);
    toolbar->addLayout(m_own_items);
    toolbar->addStretch(1);
    // Empty (and so without a gap) until the own items need it.
    m_items_row = new QHBoxLayout;
    m_items_row->setContentsMargins(0, 0, 0, 0);
    m_items_row->addStretch(1);
    rows->addLayout(m_items_row);
    m_group = group;
    m_rows = rows;
    m_toolbar = toolbar;
    group->installEventFilter(this);

    auto* stage = new BusyButton(ui_text(composer_texts::kStage), group);
    stage->setObjectName(QStringLiteral("stageButton"));
    set_variant(stage, Variant::Ghost);
    stage->setCursor(Qt::PointingHandCursor);
    new HoverTip(stage, ui_text(composer_texts::kStageTip), QStringLiteral("Enter"), 300);
    connect(stage, &QPushButton::clicked, this, &Composer::stage);
    m_stage = stage;
    toolbar->addWidget(stage);

    m_commit = new CommitControls(m_state, context.profile(), group);
    connect(m_commit, &CommitControls::commit_requested, this, &Composer::commit);
    toolbar->addWidget(m_commit);
    rows->addLayout(toolbar);

    // Keyboard order as the rows read: the link row (see build_link_row()), the text, then the
    // toolbar from start to end.
    setTabOrder(m_text, m_proofs->menu_button());
    setTabOrder(m_proofs->menu_button(), stage);
    setTabOrder(stage, m_commit->commit_button());
    setTabOrder(m_commit->commit_button(), m_commit->menu_button());
    m_last_item = m_proofs->menu_button();

    m_drop_outline = new DropOutline(this);

    connect(&m_state, &client::ComposerState::changed, this, &Composer::sync_from_state);

    // Where every staged entry is selected, their number is read through the window's cache. While
    // the app starts (the quick bar's composer), only the commit button's count needs it: it is
    // read once the app is ready, or as the composer is first shown if that comes sooner. A
    // ticked selection is kept in step by the list that shows the ticks.
    if (m_selection == Selection::EveryStaged && startup::starting()) {
        startup::after_ready([self = QPointer<Composer>(this)] {
            if (self)
                self->follow_staged();
        });
    } else {
        follow_staged();
    }

    startup::after_ready([self = QPointer<Composer>(this)] {
        if (self)
            self->build_link_row();
    });
    sync_from_state();
}

Composer::~Composer() = default;

void Composer::follow_staged() {
    if (m_staged.active() || m_selection != Selection::EveryStaged)
        return;
    m_staged = client::queries::staged_count(
        m_context.cache(), m_context.core(), [this](const client::CacheSnapshot& snapshot) {
            if (snapshot.data && snapshot.data->is_number_integer())
                m_state.set_every_staged(
                    std::size_t(std::max<std::int64_t>(0, snapshot.data->get<std::int64_t>())));
        });
}

void Composer::build_link_row() {
    if (m_link_row->built())
        return;
    QWidget* strip = m_proofs->chip_strip();
    m_link_row->build(strip);
    // The strip and Unlink come right before the text in the keyboard order. setTabOrder() places
    // only widgets that take focus, so the row takes it for as long as its controls are put after it.
    m_link_row->setFocusPolicy(Qt::TabFocus);
    setTabOrder(m_link_row, strip);
    setTabOrder(strip, m_link_row->unlink_button());
    m_link_row->setFocusPolicy(Qt::NoFocus);
}

void Composer::add_toolbar_item(QWidget* item) {
    m_own_items->addWidget(item);
    // The new item is linked in between the previous last one and Stage. Adding A and then B gives
    // the order Proof menu, A, B, Stage, the same as on screen.
    setTabOrder(m_last_item, item);
    setTabOrder(item, m_stage);
    m_last_item = item;
}

void Composer::focus_text_area() {
    m_text->setFocus(Qt::OtherFocusReason);
    // The caret goes to the end, where the user left off.
    QTextCursor cursor = m_text->textCursor();
    // Moved only from the very start of a text that is not empty, which is where setPlainText
    // leaves the caret. A selection, or a caret at position 5, stays as it is.
    if (!cursor.hasSelection() && cursor.position() == 0 && !m_text->document()->isEmpty()) {
        cursor.movePosition(QTextCursor::End);
        m_text->setTextCursor(cursor);
    }
}

QWidget* Composer::problems_line() const {
    return m_proofs->problems_line();
}

void Composer::stage() {
    if (!m_state.can_stage())
        return;
    QPointer<Composer> self(this);
    auto run = [](QPointer<Composer> composer) -> QCoro::Task<> {
        auto& context = composer->m_context;
        // Told as soon as the entry is stored, not after the lists are read again: the quick bar
        // steps aside there, and a long list must not keep it up.
        std::function<void()> stored = [composer] {
            if (composer)
                emit composer->entry_stored();
        };
        auto outcome = co_await client::stage_entry(
            composer->m_state, {context.core(), context.cache(), context.bus(), context.label()},
            std::move(stored));
        if (!composer)
            co_return;
        if (!outcome.ok)
            show_toast(composer, ToastKind::Danger, ui_text(client::composer_texts_of_actions::kStageFailed),
                       outcome.message);
        emit composer->action_finished(Action::Stage, outcome.ok);
    };
    run(self);
}

void Composer::commit() {
    if (!m_state.can_commit())
        return;
    QPointer<Composer> self(this);
    auto run = [](QPointer<Composer> composer) -> QCoro::Task<> {
        auto& context = composer->m_context;
        auto outcome = co_await client::commit_entries(
            composer->m_state, {context.core(), context.cache(), context.bus(), context.label()});
        if (!composer)
            co_return;
        if (outcome.ok) {
            show_toast(composer, ToastKind::Success, ui_text(client::composer_texts_of_actions::kCommitted),
                       client::committed_description(outcome.committed));
        } else {
            show_toast(composer, ToastKind::Danger, ui_text(client::composer_texts_of_actions::kCommitFailed),
                       outcome.message);
        }
        emit composer->action_finished(Action::Commit, outcome.ok);
    };
    run(self);
}

void Composer::fit_toolbar() {
    m_fit_queued = false;
    const bool wrapped = m_items_row->indexOf(m_own_items) >= 0;
    int beside = m_toolbar->sizeHint().width();
    if (wrapped && !m_own_items->isEmpty())
        beside += m_own_items->sizeHint().width() + m_toolbar->spacing();
    const QMargins margins = m_rows->contentsMargins();
    const int room = m_group->contentsRect().width() - margins.left() - margins.right();
    const bool wrap = room > 0 && !m_own_items->isEmpty() && beside > room;
    if (wrap == wrapped)
        return;
    QBoxLayout* from = wrap ? static_cast<QBoxLayout*>(m_toolbar) : m_items_row;
    QBoxLayout* to = wrap ? m_items_row : static_cast<QBoxLayout*>(m_toolbar);
    from->removeItem(m_own_items);
    m_own_items->setParent(nullptr);
    // In the toolbar after the Proof button; on their own row at its start.
    to->insertLayout(wrap ? 0 : 1, m_own_items);
}

bool Composer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_group) {
        if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) && !m_fit_queued) {
            m_fit_queued = true;
            QMetaObject::invokeMethod(this, &Composer::fit_toolbar, Qt::QueuedConnection);
        }
        return false;
    }
    if (watched == m_text->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return take_drag(event);
        default:
            return QWidget::eventFilter(watched, event);
        }
    }
    if (watched == m_text) {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
            m_text->setFixedHeight(two_line_height(m_text));
            break;
        default:
            break;
        }
    }
    if (watched != m_text || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        emit escape_pressed();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    const auto mods = key->modifiers();
    if (mods & Qt::ShiftModifier) {
        // A plain line break, whatever else is held (Qt would insert a line separator).
        m_text->textCursor().insertText(QStringLiteral("\n"));
        return true;
    }
    // Cmd and Ctrl both count, on every system.
    if (mods & (Qt::ControlModifier | Qt::MetaModifier))
        commit();
    else
        stage();
    return true;
}

bool Composer::take_drag(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast fits both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Looked at once as the drag comes in, not at every move of the pointer.
        if (event->type() == QEvent::DragEnter)
            m_dragging_files = !dropped_files(drag->mimeData()).isEmpty();
        // The answer found on entry holds for the moves that follow, until a leave or a drop
        // resets it.
        if (!m_dragging_files)
            return false;
        // A copy, never a move: the user's own file stays where it is.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        m_drop_outline->setGeometry(rect());
        m_drop_outline->raise();
        m_drop_outline->show();
        return true;
    }
    case QEvent::DragLeave:
        m_dragging_files = false;
        m_drop_outline->hide();
        return false; // the text area forgets its drop caret too
    case QEvent::Drop: {
        m_dragging_files = false;
        m_drop_outline->hide();
        auto* drop = static_cast<QDropEvent*>(event);
        // The data is read afresh, as the flag has just been cleared and the urls themselves are
        // needed now.
        const QList<QUrl> files = dropped_files(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        m_proofs->add_files(files);
        return true;
    }
    default:
        return false;
    }
}

void Composer::dragEnterEvent(QDragEnterEvent* event) {
    if (!take_drag(event))
        event->ignore();
}

void Composer::dragMoveEvent(QDragMoveEvent* event) {
    if (!take_drag(event))
        event->ignore();
}

void Composer::dragLeaveEvent(QDragLeaveEvent* event) {
    // A leave can be neither accepted nor refused, so the result is not used.
    take_drag(event);
}

void Composer::dropEvent(QDropEvent* event) {
    if (!take_drag(event))
        event->ignore();
}

void Composer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the ring on the edge if the composer changes size during a drag.
    m_drop_outline->setGeometry(rect());
}

void Composer::showEvent(QShowEvent* event) {
    follow_staged();
    build_link_row();
    QWidget::showEvent(event);
}

void Composer::sync_from_state() {
    if (m_state.text() != m_text->toPlainText()) {
        const QSignalBlocker block(m_text);
        m_text->setPlainText(m_state.text());
    }
    const bool has_proofs = !m_state.attached_proofs().empty() || !m_state.uploads().empty();
    const bool row_shown = m_state.recognised_link().has_value() || has_proofs;
    if (row_shown)
        build_link_row();
    m_link_row->set_link(m_state.recognised_link());
    m_link_row->setVisible(row_shown);
    auto* stage = static_cast<BusyButton*>(m_stage);
    stage->setEnabled(m_state.can_stage());
    stage->set_busy(m_state.pending_action() == client::PendingAction::Stage);
    m_commit->refresh();
}

} // namespace wisp::views
