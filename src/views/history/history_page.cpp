/*
 * Lists past commits under their days, with a text search, a choice of days and a Markdown copy.
 * The search field and the day box each change a copy of m_filter and pass it to set_filter(),
 * which subscribes to the cache entry for that filter. Snapshots arrive in on_listing(), which
 * fills the model and picks the page of the stack to show. Further pages skip the cache: the model
 * asks for them, and load_more() reads and appends them directly. The filter, the time zone and
 * the model's commit count are shared by reading, paging and copying.
 */
#include "views/history/history_page.h"
#include "views/history/texts.h"
#include "views/widgets/list_placeholder.h"

#include "client/history/history_model.h"
#include "platform/url_opener.h"
#include "views/history/history_view.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/theme/tokens.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/empty_state.h"
#include "views/widgets/icons.h"
#include "views/widgets/toast.h"
#include "views/window_context.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace wisp::views {

namespace {

// The ranges of days offered, as days before today (none: every day).
struct Range {
    Text label;
    // Counted back from today, which is itself included; a negative value sets no limit.
    int days_back;
};
// With 6, a choice made on 10 March covers 4 to 10 March, seven days in all. The entry without a
// limit stands first because a filled combo box starts on its first item, and the page starts with
// an unchanged filter.
constexpr Range kRanges[] = {{history_texts::kAllDays, -1},
                             {history_texts::kToday, 0},
                             {history_texts::kSinceYesterday, 1},
                             {history_texts::kLast7Days, 6},
                             {history_texts::kLast30Days, 29}};

} // namespace

HistoryPageView::HistoryPageView(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(std::make_unique<client::HistoryModel>()),
      m_now([] { return QDateTime::currentDateTimeUtc(); }), m_zone(QTimeZone::systemTimeZone()) {
    m_model->set_time_zone(m_zone);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 8);
    auto* column = new QWidget(this);
    outer->addWidget(column, 1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(8);
    m_search = new QLineEdit(column);
    m_search->setPlaceholderText(ui_text(history_texts::kSearch));
    m_search->setAccessibleName(ui_text(history_texts::kSearch));
    m_search->setClearButtonEnabled(true);
    name_clear_button(m_search, ui_text(history_texts::kClearSearch));
    set_look(m_search, Field::Secondary);
    fit_placeholder(m_search);
    tools->addWidget(m_search, 1);
    m_range = new QComboBox(column);
    m_range->setAccessibleName(ui_text(history_texts::kDays));
    m_range->setToolTip(ui_text(history_texts::kDays));
    for (const Range& r : kRanges)
        m_range->addItem(ui_text(r.label), r.days_back);
    tools->addWidget(m_range);
    m_copy = new QPushButton(ui_text(history_texts::kCopy), column);
    set_variant(m_copy, Variant::Secondary);
    m_copy->setAutoDefault(false);
    tools->addWidget(m_copy);
    layout->addLayout(tools);

    m_area = new QStackedWidget(column);
    mark_plain(m_area);
    m_placeholder = new ListPlaceholder(ui_text(history_texts::kLoading), {30, 70, 50}, m_area);
    m_area->addWidget(m_placeholder);
    m_view = new HistoryView(*m_model, m_area);
    m_area->addWidget(m_view);
    m_empty = new EmptyState(ui_text(history_texts::kEmpty), m_area);
    m_area->addWidget(m_empty);
    m_no_match = new EmptyState(ui_text(history_texts::kNoMatch), m_area);
    m_area->addWidget(m_no_match);
    m_failure = new EmptyState(QString(), m_area);
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_failure->setAlignment(Qt::AlignHCenter | Qt::AlignTop); // read from the top, where the list would be
    m_area->addWidget(m_failure);
    layout->addWidget(m_area, 1);

    // Down from the search field goes into the list, as in a search box with results under it.
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        client::HistoryFilter next = m_filter;
        next.words = text;
        set_filter(std::move(next));
    });
    // Connected after the items are added, since adding the first one changes the current index
    // and would already set a filter.
    connect(m_range, &QComboBox::currentIndexChanged, this, [this](int at) {
        client::HistoryFilter next = m_filter;
        const int back = m_range->itemData(at).toInt();
        if (back < 0) {
            next.from.reset();
            next.to.reset();
        } else {
            // The day is taken in the page's zone, not in UTC: at 23:30 UTC a zone one hour ahead
            // is already on the next date, and that date is today here.
            const QDate today = m_now().toTimeZone(m_zone).date();
            next.from = today.addDays(-back);
            next.to = today;
        }
        set_filter(std::move(next));
    });
    connect(m_copy, &QPushButton::clicked, this, &HistoryPageView::copy_markdown);
    connect(m_view, &HistoryView::copy_requested, this, &HistoryPageView::copy_markdown);
    auto* find_keys = new QShortcut(QKeySequence(QKeySequence::Find), this);
    // The find key works only while the focus is on this page or one of its children.
    find_keys->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find_keys, &QShortcut::activated, this, &HistoryPageView::focus_search);

    connect(m_model.get(), &client::HistoryModel::more_wanted, this, &HistoryPageView::load_more);
    connect(m_view, &HistoryView::selection_changed_by_user, this, &HistoryPageView::update_copy_text);
    connect(m_view, &HistoryView::open_link, this, [this](const QString& url) {
        if (auto opened = url_opener::open(url); !opened)
            show_toast(window(), ToastKind::Danger, ui_text(history_texts::kCouldNotOpenLink),
                       QString::fromStdString(opened.error()));
    });
    connect(m_view, &HistoryView::open_file, this, &HistoryPageView::open_file);

    // observe() stays last: its callback uses the model, the stacked pages and the copy button, so
    // all of them must exist by then.
    update_copy_text();
    observe();
}

// Members are destroyed before the QWidget base deletes its children, so without the explicit
// delete m_model would be gone while m_view still refers to it. The subscription ends first, so
// that no snapshot reaches a deleted view.
HistoryPageView::~HistoryPageView() {
    // The view goes before the model it shows.
    m_listing.reset();
    delete m_view;
}

void HistoryPageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Half of the width beyond the maximum goes to each side: a page 200 pixels wider gets 100
    // left and right. A narrower page would give a negative margin, hence the floor of 0.
    const int side = std::max(0, (width() - measures::kHomeMaxWidth) / 2);
    layout()->setContentsMargins(side, 8, side, 8);
}

bool HistoryPageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && m_model->commit_count() > 0) {
        // Onto a commit (the view's own focus handling would put it on the day above).
        const QModelIndex current = m_view->currentIndex();
        // Row 0 under the first day. The check for commits above makes sure that there is such a
        // day and row.
        const QModelIndex first = m_model->index(0, 0, m_model->day_index(0));
        m_view->setFocus(Qt::TabFocusReason);
        m_view->setCurrentIndex(
            current.isValid() && m_model->kind(current) != client::HistoryModel::Kind::Day ? current : first);
        // The key is used up here, so the search field does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryPageView::set_now_source(std::function<QDateTime()> now) {
    // Copied first, because the move in the next line may leave `now` empty. Page and model must
    // share one clock to agree on which day is today.
    m_now = now;
    m_model->set_now_source(std::move(now));
}

// Dates already in m_filter stay as they are; the new zone counts for ranges chosen and listings
// read afterwards.
void HistoryPageView::set_time_zone(const QTimeZone& zone) {
    m_zone = zone;
    m_model->set_time_zone(zone);
}

QWidget* HistoryPageView::list_area() const {
    return m_area->currentWidget();
}

// An equal filter keeps the present subscription. After a real change the model still holds the
// earlier commits until on_listing() receives data for the new filter.
void HistoryPageView::set_filter(client::HistoryFilter filter) {
    if (filter == m_filter)
        return;
    m_filter = std::move(filter);
    observe();
}

void HistoryPageView::observe() {
    client::CoreApi* core = &m_context.core();
    // Assigning the new subscription replaces the one for the previous filter, so the page follows
    // one listing at a time.
    m_listing = m_context.cache().observe(
        client::history_key(m_filter),
        [this, core] {
            // Counted when the reader is made, not when the page subscribes. After load_more() has
            // brought the list to three full pages, a fresh read asks for three pages' worth, so
            // the list does not shrink back to the first.
            const std::int64_t wanted = std::max<std::int64_t>(kPageSize, m_model->commit_count());
            return client::history_reader(*core, m_filter, m_zone, wanted);
        },
        [this](const client::CacheSnapshot& snapshot) { on_listing(snapshot); });
}

void HistoryPageView::on_listing(const client::CacheSnapshot& snapshot) {
    if (snapshot.data) {
        auto page = read_record<client::HistoryPage>(*snapshot.data);
        if (page) {
            m_model->set_commits(std::move(page->commits), page->more);
            m_first_load = false;
            // An old failure text would otherwise make show_area() choose the failure page when
            // this read finds no commits.
            m_failure->clear();
        }
    } else if (!snapshot.loading) {
        // Never read: a database that cannot be read is no empty history.
        m_first_load = false;
        if (snapshot.error)
            m_failure->setText(
                ui_text(history_texts::kUnreadable).arg(QString::fromStdString(*snapshot.error)));
    }
    show_area();
    update_copy_text();
}

// Continues after the last commit in the model, so the id at the end of the list marks the place
// and an empty list has none to continue from. If the read fails nothing is appended, but the
// fetching mark is still taken off.
void HistoryPageView::load_more() {
    const std::vector<std::string> ids = m_model->commit_ids();
    if (ids.empty())
        return;
    m_model->set_fetching(true);
    auto page = client::read_history_page(m_context.core(), m_filter, m_zone, ids.back(), kPageSize);
    if (page)
        m_model->append(std::move(page->commits), page->more);
    m_model->set_fetching(false);
    update_copy_text();
}

// The order of the tests matters. Commits win over a failure text, so a list that has rows stays
// on screen, and the failure is tested before the two empty cases, so an unreadable database is
// not shown as having no history.
void HistoryPageView::show_area() {
    if (m_first_load) {
        m_area->setCurrentWidget(m_placeholder);
    } else if (m_model->commit_count() > 0) {
        m_area->setCurrentWidget(m_view);
    } else if (!m_failure->text().isEmpty()) {
        m_area->setCurrentWidget(m_failure);
    } else if (m_filter.empty()) {
        m_area->setCurrentWidget(m_empty);
    } else {
        // When the typed text yields no search words, only the chosen days can have left the list
        // empty, and the message says so.
        m_no_match->setText(client::search_words(m_filter.words).isEmpty()
                                ? ui_text(history_texts::kNoneOnDays)
                                : ui_text(history_texts::kNoMatch));
        m_area->setCurrentWidget(m_no_match);
    }
}

// Must run after each change of the selection or of the commit count, as the tooltip depends on
// the first and the enabled state on the second.
void HistoryPageView::update_copy_text() {
    const std::size_t selected = m_view->selected_commits().size();
    const QString what = selected == 0   ? ui_text(history_texts::kCopyShown)
                         : selected == 1 ? ui_text(history_texts::kCopiesSelectedOne)
                                         : ui_text(history_texts::kCopiesSelected, int(selected));
    m_copy->setToolTip(what);
    m_copy->setAccessibleDescription(what);
    m_copy->setEnabled(m_model->commit_count() > 0);
}

void HistoryPageView::copy_markdown() {
    // The view can request a copy too, without passing through the button and its disabled state.
    if (m_model->commit_count() == 0)
        return;
    // Taken once, so that the copied text and the number in the toast speak of the same selection.
    // With nothing selected the filter is handed over instead of the ids in the model.
    const std::vector<std::string> selected = m_view->selected_commits();
    auto text = selected.empty() ? client::history_markdown(m_context.core(), m_filter, m_zone)
                                 : client::history_markdown(m_context.core(), selected);
    if (!text) {
        show_toast(window(), ToastKind::Danger, ui_text(history_texts::kCouldNotCopy),
                   QString::fromStdString(text.error()));
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
    const QString what =
        selected.empty()
            ? ui_text(history_texts::kShownReady)
            : (selected.size() == 1 ? ui_text(history_texts::kSelectedOneReady)
                                    : ui_text(history_texts::kSelectedReady, int(selected.size())));
    show_toast(window(), ToastKind::Success, ui_text(history_texts::kCopied), what);
}

void HistoryPageView::open_file(const QString& path) {
    auto located = client::locate_proof_file(m_context.core(), path.toStdString());
    if (!located) {
        show_toast(window(), ToastKind::Danger, ui_text(history_texts::kCouldNotOpenFile),
                   QString::fromStdString(located.error()));
        return;
    }
    // fromLocalFile() turns the path into a file URL, so characters such as # or % in a file name
    // are not read as URL syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(*located)));
}

// Uses the key that observe() subscribed with; a different one would leave the listing on screen
// untouched.
void HistoryPageView::shown() {
    (void)m_context.cache().invalidate(client::history_key(m_filter));
}

void HistoryPageView::focus_search() {
    m_search->setFocus(Qt::ShortcutFocusReason);
    // With the old words selected, typing replaces them.
    m_search->selectAll();
}

} // namespace wisp::views
