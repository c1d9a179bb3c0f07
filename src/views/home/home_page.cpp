/*
 * Lays the sign-in prompt, the composer and the staged area in one centred column and picks which
 * page of the area is on top. The cache subscription drives it: a snapshot goes to on_staged,
 * which updates the model or the failure text, and show_area then chooses the page from
 * m_first_load, the row count and that text. The model is given a pointer to the composer's state,
 * so the composer has to be built before it.
 */
#include "views/home/home_page.h"
#include "views/widgets/list_placeholder.h"

#include "client/cache/queries.h"
#include "client/cache/readers.h"
#include "client/home/staged_edit.h"
#include "client/home/staged_list_model.h"
#include "views/composer/composer.h"
#include "views/home/staged_list.h"
#include "views/home/texts.h"
#include "views/sign_in/sign_in_prompt.h"
#include "views/theme/tokens.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/empty_state.h"
#include "views/window_context.h"

#include <algorithm>

#include <QDateTime>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wisp::views {

HomePage::HomePage(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(std::make_unique<client::StagedListModel>()),
      m_now([] { return QDateTime::currentDateTimeUtc(); }) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 8);
    auto* column = new QWidget(this);
    outer->addWidget(column, 1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_prompt = new SignInPrompt(context, column);
    layout->addWidget(m_prompt);

    m_composer = new Composer(context, Composer::Selection::Ticked, column);
    client::CoreApi* core = &context.core();
    connect(m_composer, &Composer::escape_pressed, this, [core] { (void)core->window_hide(); });
    layout->addWidget(m_composer);
    if (QWidget* problems = m_composer->problems_line()) {
        problems->setParent(column);
        layout->addWidget(problems);
    }

    m_area = new QStackedWidget(column);
    mark_plain(m_area);
    m_placeholder = new ListPlaceholder(ui_text(home_texts::kLoadingStaged), {60, 80, 40}, m_area);
    m_area->addWidget(m_placeholder);
    m_model->set_selection(&m_composer->state());
    m_list = new StagedList(*m_model, context, m_area);
    m_area->addWidget(m_list);
    m_empty = new EmptyState(ui_text(home_texts::kNothingStaged), m_area);
    m_area->addWidget(m_empty);
    m_failure = new EmptyState(QString(), m_area);
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_failure->setAlignment(Qt::AlignHCenter | Qt::AlignTop); // read from the top, where the list would be
    m_area->addWidget(m_failure);
    m_area->setCurrentIndex(0);
    layout->addWidget(m_area, 1);

    // Subscribed last: the callback uses the model and the stack's pages, which must exist before
    // a snapshot arrives.
    m_staged =
        client::queries::staged(context.cache(), context.core(),
                                [this](const client::CacheSnapshot& snapshot) { on_staged(snapshot); });
}

// Ending the subscription first keeps a snapshot from reaching a half-destroyed page. Left to
// QWidget's destructor, the list would be deleted after m_model is gone, while still referring to
// it.
HomePage::~HomePage() {
    // The list goes before the model it shows.
    m_staged.reset();
    delete m_list;
}

void HomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A centred column at most this wide.
    const int side = std::max(0, (width() - measures::kHomeMaxWidth) / 2);
    // A page 100 px over the maximum gets 50 px on each side; a narrower one would give a negative
    // margin, hence the floor of 0.
    layout()->setContentsMargins(side, 8, side, 8);
}

// The function must not be empty: on_staged calls it unchecked.
void HomePage::set_now_source(std::function<QDateTime()> now) {
    m_now = std::move(now);
}

QWidget* HomePage::list_area() const {
    return m_area->currentWidget();
}

// Without data while a load is under way, the page stays as it is. A failed read leaves the
// model's rows alone, so a list read earlier remains on screen.
void HomePage::on_staged(const client::CacheSnapshot& snapshot) {
    if (snapshot.data) {
        // The view keeps its place, focus and open editor: the new list is applied as differences.
        m_model->set_list(snapshot.data, m_now());
        m_first_load = false;
        // Otherwise an old failure would show in place of the empty state once the list has no
        // rows.
        m_failure->clear();
    } else if (!snapshot.loading) {
        // Never read: a database that cannot be read is no empty list.
        m_first_load = false;
        if (snapshot.error)
            m_failure->setText(ui_text(home_texts::kUnreadable).arg(QString::fromStdString(*snapshot.error)));
    }
    show_area();
}

// The order decides: rows win over a failure text, and a failure text over the empty state. Index
// 0 is the placeholder because it was added to the stack first.
void HomePage::show_area() {
    if (m_first_load)
        m_area->setCurrentIndex(0);
    else if (m_model->rowCount() > 0)
        m_area->setCurrentWidget(m_list);
    else if (!m_failure->text().isEmpty())
        m_area->setCurrentWidget(m_failure);
    else
        m_area->setCurrentWidget(m_empty);
}

void HomePage::shown_again() {
    m_composer->state().reset();
}

void HomePage::focus_composer() {
    m_composer->focus_text_area();
}

} // namespace wisp::views
