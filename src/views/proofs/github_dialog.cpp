/*
 * Lets the user tick pull requests or commits in a table, or paste a link, and adds the links to
 * the composer state. The picker inside m_source holds the kind, the filter and the ticks; the
 * widgets write to it, then reload the model and call refresh(). refresh() derives the visible
 * page, texts and sizes from the picker and the model's row count, so it has to come after the
 * reload. Work that arrives later comes in through show_work() and ends in the same two steps.
 * Attaching and a successful paste both close the dialog, which resets it for the next opening.
 */
#include "views/proofs/github_dialog.h"

#include "client/proofs/github_work.h"
#include "client/proofs/proof_attachments.h"
#include "platform/url_opener.h"
#include "views/proofs/github_rows.h"
#include "views/proofs/texts.h"
#include "views/theme/fonts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/empty_state.h"
#include "views/widgets/icons.h"
#include "views/widgets/spinner.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace wisp::views {
namespace {

using Kind = client::GithubPicker::Kind;

constexpr int kTableMaxHeight = 384;
// Rows the table keeps room for where the dialog's height is capped (the quick bar).
constexpr int kCompactRows = 4;

// The values are page indices, so their order must match that of the addWidget() calls on m_stack
// and m_table_stack in the constructor.
enum Page { kMessagePage, kWorkPage };
enum TablePage { kSpinnerPage, kEmptyPage, kTablePage };

// A magnifying glass in the muted text colour, for the filter field.
QIcon search_icon() {
    const qreal ratio = 2;
    QPixmap pixmap(QSize(16, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::instance().colors().muted, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(2.5, 2.5, 8.5, 8.5));
    painter.drawLine(QPointF(10, 10), QPointF(13.5, 13.5));
    return QIcon(pixmap);
}

QLabel* small_label(const QString& text, QWidget* parent, bool muted) {
    auto* label = new QLabel(text, parent);
    set_look(label, TextSize::Sm);
    if (muted)
        set_look(label, Tone::Muted);
    label->setWordWrap(true);
    return label;
}

} // namespace

// m_row_height is computed from m_compact, and members are initialised in the order of their
// declaration, so m_compact has to be declared before it.
GithubDialog::GithubDialog(QWidget* anchor, WindowContext& context, client::ComposerState& state)
    : OverlayDialog(anchor, context.profile(), ui_text(proofs_texts::kAddFromGithub),
                    ui_text(proofs_texts::kClose), 672),
      m_state(state), m_compact(context.profile().max_dialog_height > 0),
      // The rows' two lines (2.25 rem) grow with the font; the measures are the least.
      m_row_height(std::max(m_compact ? kGithubCompactRowHeight : kGithubRowHeight,
                            rem_to_px(2.25) + (m_compact ? 4 : 16))),
      m_source(context.cache(), context.core(), context.api()) {
    QWidget* host = panel();
    // Where the height is capped, the dialog packs tighter so that the table keeps four rows:
    // rows are shorter, the gaps smaller, and the introduction is told to screen readers only.
    const int gap = m_compact ? 6 : 12;
    body()->setSpacing(gap);
    if (m_compact)
        panel()->setAccessibleDescription(ui_text(proofs_texts::kGithubIntro));
    else
        body()->addWidget(small_label(ui_text(proofs_texts::kGithubIntro), host, true));

    m_stack = new QStackedWidget(host);
    m_message = small_label(QString(), m_stack, true);
    m_message->setTextFormat(Qt::RichText);
    m_message->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Were this on, QLabel would open links itself and not emit linkActivated, which is connected
    // further down to open connections_link().
    m_message->setOpenExternalLinks(false);
    m_message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_stack->addWidget(m_message);

    auto* work = new QWidget(m_stack);
    auto* work_layout = new QVBoxLayout(work);
    work_layout->setContentsMargins(0, 0, 0, 0);
    work_layout->setSpacing(gap);

    // Repository picker and kind switch.
    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(8);
    m_repos = new QComboBox(work);
    m_repos->setEditable(true);
    m_repos->setInsertPolicy(QComboBox::NoInsert);
    m_repos->setAccessibleName(ui_text(proofs_texts::kRepository));
    m_repos->lineEdit()->setPlaceholderText(ui_text(proofs_texts::kSearchRepositories));
    m_repos->lineEdit()->setAccessibleName(ui_text(proofs_texts::kRepository));
    // Finding text in the middle of a name, as "repo" in "owner/repo", needs the popup: inline
    // completion can just extend what was typed from its start.
    m_repos->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_repos->completer()->setFilterMode(Qt::MatchContains);
    m_repos->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Entry 0 stays for the dialog's life: show_work() replaces the entries after it and falls
    // back to it.
    m_repos->addItem(ui_text(proofs_texts::kAllRepositories), QStringLiteral("all"));
    m_repos->setMinimumContentsLength(m_compact ? 12 : 18);
    // A chosen name longer than the field shows from its start, not from where the cursor ends.
    connect(m_repos, &QComboBox::currentIndexChanged, m_repos, [this] {
        if (!m_repos->lineEdit()->hasFocus())
            m_repos->lineEdit()->setCursorPosition(0);
    });
    connect(m_repos->lineEdit(), &QLineEdit::editingFinished, m_repos,
            [this] { m_repos->lineEdit()->setCursorPosition(0); });
    m_repos->lineEdit()->setCursorPosition(0);
    pickers->addWidget(m_repos, 1);

    auto* kinds = new QFrame(work);
    set_look(kinds, Surface::FieldGroup);
    kinds->setAccessibleName(ui_text(proofs_texts::kKindOfWork));
    mark_group(kinds);
    auto* kinds_layout = new QHBoxLayout(kinds);
    kinds_layout->setContentsMargins(2, 2, 2, 2);
    kinds_layout->setSpacing(2);
    m_kinds = new QButtonGroup(kinds);
    m_kinds->setExclusive(true);
    const std::pair<Kind, std::pair<Text, Icon>> segments[] = {
        {Kind::PullRequests, {proofs_texts::kPullRequests, Icon::PullRequest}},
        {Kind::Commits, {proofs_texts::kCommits, Icon::Commit}},
    };
    for (const auto& [kind, look] : segments) {
        auto* button = new QPushButton(icon(look.second), ui_text(look.first), kinds);
        button->setCheckable(true);
        mark_segment(button);
        button->setProperty("choice", true);
        set_variant(button, Variant::Ghost);
        button->setAutoDefault(false);
        // This happens before idToggled is connected, so the picker is not told: the button
        // checked here has to match the kind the picker starts with.
        button->setChecked(kind == Kind::PullRequests);
        m_kinds->addButton(button, static_cast<int>(kind));
        kinds_layout->addWidget(button);
    }
    m_filter = new QLineEdit(work);
    m_filter->setPlaceholderText(ui_text(proofs_texts::kFilterPlaceholder));
    m_filter->setAccessibleName(ui_text(proofs_texts::kFilterName));
    m_filter->setClearButtonEnabled(true);
    name_field_action(m_filter->addAction(search_icon(), QLineEdit::LeadingPosition),
                      ui_text(proofs_texts::kSearch));
    name_clear_button(m_filter, ui_text(proofs_texts::kClearFilter));
    pickers->addWidget(kinds);
    work_layout->addLayout(pickers);
    // On a row of its own everywhere: beside the pickers it kept only a few letters of its text.
    work_layout->addWidget(m_filter);

    m_table_stack = new QStackedWidget(work);
    auto* spinner_box = new QWidget(m_table_stack);
    auto* spinner_layout = new QVBoxLayout(spinner_box);
    spinner_layout->setContentsMargins(0, 40, 0, 40);
    m_spinner = new Spinner(16, spinner_box);
    m_spinner->setAccessibleName(ui_text(proofs_texts::kLoadingWork));
    spinner_layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_table_stack->addWidget(spinner_box);
    m_empty = new EmptyState(QString(), m_table_stack);
    m_empty->setContentsMargins(0, 24, 0, 24);
    m_table_stack->addWidget(m_empty);

    m_table_box = new QFrame(m_table_stack);
    set_look(m_table_box, Surface::FieldGroup);
    auto* table_layout = new QVBoxLayout(m_table_box);
    table_layout->setContentsMargins(0, 0, 0, 0);
    table_layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 6, 12, 6);
    header->setSpacing(12);
    m_header_check = new QCheckBox(m_table_box);
    m_header_check->setTristate(true);
    header->addWidget(m_header_check);
    m_column_title = new QLabel(m_table_box);
    set_look(m_column_title, TextSize::Xs);
    set_look(m_column_title, Tone::Muted);
    header->addWidget(m_column_title, 1);
    table_layout->addLayout(header);
    m_model = new GithubRowsModel(m_source.picker(), this);
    m_table = new GithubTable(m_table_box);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new GithubRowDelegate(m_table));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Rows must keep this fixed height, because refresh() sizes the table as the row count times
    // m_row_height.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setMinimumSectionSize(m_row_height);
    m_table->verticalHeader()->setDefaultSectionSize(m_row_height);
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setMouseTracking(true);
    m_table->setFrameShape(QFrame::NoFrame);
    set_look(m_table, Field::Secondary);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_table->setMinimumHeight(m_row_height);
    table_layout->addWidget(m_table, 1);
    m_table_stack->addWidget(m_table_box);
    work_layout->addWidget(m_table_stack, 1);
    m_stack->addWidget(work);
    body()->addWidget(m_stack, 1);

    // Paste form: always there, whatever GitHub's state.
    auto* paste_row = new QHBoxLayout;
    paste_row->setSpacing(8);
    m_paste = new QLineEdit(host);
    m_paste->setPlaceholderText(QStringLiteral("https://github.com/owner/repo/pull/12"));
    m_paste->setAccessibleName(ui_text(proofs_texts::kPasteLabel));
    auto* paste_label = small_label(ui_text(proofs_texts::kPasteLabel), host, false);
    paste_label->setBuddy(m_paste);
    auto* add_link = new QPushButton(ui_text(proofs_texts::kAddLink), host);
    set_variant(add_link, Variant::Secondary);
    add_link->setAutoDefault(false);
    add_link->setEnabled(false);
    m_paste_error = small_label(ui_text(proofs_texts::kPasteInvalid), host, false);
    set_look(m_paste_error, Tone::Danger);
    set_look(m_paste_error, TextSize::Xs);
    m_paste_error->hide();
    auto* paste = new QVBoxLayout;
    paste->setSpacing(m_compact ? 2 : 4);
    paste_row->addWidget(m_paste, 1);
    paste_row->addWidget(add_link);
    // The label has a row of its own so that fit_paste_row() can move the button up beside it when
    // the field gets too narrow.
    m_paste_label_row = new QHBoxLayout;
    m_paste_label_row->setSpacing(8);
    m_paste_label_row->addWidget(paste_label, 1);
    paste->addLayout(m_paste_label_row);
    paste->addLayout(paste_row);
    m_add_link = add_link;
    m_paste_row = paste_row;
    m_paste->installEventFilter(this);
    paste->addWidget(m_paste_error);
    body()->addLayout(paste);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_selected = small_label(QString(), host, true);
    m_selected->setWordWrap(false);
    footer->addWidget(m_selected);
    footer->addStretch(1);
    auto* cancel = new QPushButton(ui_text(proofs_texts::kCancel), host);
    set_variant(cancel, Variant::Secondary);
    cancel->setAutoDefault(false);
    m_attach = new QPushButton(ui_text(proofs_texts::kAttach), host);
    set_variant(m_attach, Variant::Primary);
    m_attach->setAutoDefault(false);
    footer->addWidget(cancel);
    footer->addWidget(m_attach);
    body()->addLayout(footer);

    // The handlers that reload and refresh are connected after the widgets are built, since
    // refresh() touches nearly all of them. A switch of kind toggles two buttons, one off and one
    // on; acting on the one turned on avoids doing the work twice.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        m_source.picker().set_kind(static_cast<Kind>(id));
        m_model->reload();
        refresh();
    });
    // textChanged also follows changes made by code, so clearing the field in on_closed() resets
    // the picker's filter through this handler.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_source.picker().set_filter(text);
        m_model->reload();
        refresh();
    });
    // activated reports the user's choices alone, so the setCurrentIndex() calls in this class do
    // not come back here as a new choice.
    connect(m_repos, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { choose_repository(m_repos->itemData(index).toString()); });
    connect(m_repos->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Clearing the choice goes back to every repository.
        if (m_repos->lineEdit()->text().trimmed().isEmpty()) {
            // This puts the first entry's text back into the field, but does not emit activated,
            // so the source has to be told separately.
            m_repos->setCurrentIndex(0);
            choose_repository(QString::fromLatin1(client::kAllRepositories));
        }
    });
    // By the time clicked arrives the box has already moved to its own next state, which for a
    // tri-state box may be the partial one; refresh_selection() overwrites that with the picker's
    // state. clicked is not emitted by setCheckState(), so that correction does not toggle the
    // rows again.
    connect(m_header_check, &QCheckBox::clicked, this, [this] {
        m_source.picker().toggle_all_shown();
        m_model->refresh_checks();
        refresh_selection();
    });
    connect(m_model, &GithubRowsModel::selection_changed, this, &GithubDialog::refresh_selection);
    connect(m_message, &QLabel::linkActivated, this,
            [this] { (void)url_opener::open(QString::fromStdString(m_source.connections_link())); });
    // textEdited follows the user's typing alone and takes the error away at the first change. The
    // button uses textChanged, so that it is also disabled when on_closed() clears the field.
    connect(m_paste, &QLineEdit::textEdited, this, [this] { set_paste_invalid(false); });
    connect(m_paste, &QLineEdit::textChanged, add_link,
            [add_link](const QString& text) { add_link->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_paste, &QLineEdit::returnPressed, this, &GithubDialog::submit_paste);
    connect(add_link, &QPushButton::clicked, this, &GithubDialog::submit_paste);
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::close_dialog);
    connect(m_attach, &QPushButton::clicked, this, &GithubDialog::attach);
    connect(this, &OverlayDialog::closed, this, &GithubDialog::on_closed);
    connect(&m_source, &client::GithubWorkSource::work_changed, this, &GithubDialog::show_work);

    m_model->reload();
    refresh();
}

GithubDialog::~GithubDialog() = default;

QPushButton* GithubDialog::kind_button(Kind kind) const {
    return static_cast<QPushButton*>(m_kinds->button(static_cast<int>(kind)));
}

void GithubDialog::open_dialog() {
    // The filter field is hidden while the message page is current, and the paste field is passed
    // instead. isVisibleTo() answers this although the dialog is not on screen yet. The choice
    // rests on the page the last refresh() left, as the source is opened afterwards.
    open(m_filter->isVisibleTo(panel()) ? m_filter : m_paste);
    m_source.open();
}

void GithubDialog::choose_repository(const QString& repository) {
    m_source.choose_repository(repository);
}

void GithubDialog::show_work() {
    // Every repository the work lists, after "All repositories"; the choice stays put.
    QStringList now;
    for (const auto& repo : m_source.work().repos)
        now << QString::fromStdString(repo);
    QStringList before;
    for (int i = 1; i < m_repos->count(); ++i)
        before << m_repos->itemText(i);
    // The entries are rebuilt just when the list differs, so other updates do not disturb an open
    // list or a half-typed search.
    if (now != before) {
        while (m_repos->count() > 1)
            m_repos->removeItem(1);
        for (const QString& repo : now)
            m_repos->addItem(repo, repo);
        // Removing entries can change the current one, so the choice is looked up again by its
        // data. findData() gives -1 for a repository that is not listed, and the box then shows
        // entry 0.
        const int index = m_repos->findData(m_source.repository());
        m_repos->setCurrentIndex(index >= 0 ? index : 0);
        if (!m_repos->lineEdit()->hasFocus())
            m_repos->lineEdit()->setCursorPosition(0);
    }
    m_model->reload();
    refresh();
}

// The order of the tests matters. An unavailable service wins over a missing connection, and both
// hide rows already on hand. Otherwise rows are shown even while more work is loading. With no
// rows, the answer is "empty" once loading has ended and the connection is confirmed; until then
// it is "loading", so that the user is not told there is nothing before that is known.
QString GithubDialog::body_state() const {
    const auto& work = m_source.picker().work();
    if (work.is_unavailable)
        return QStringLiteral("unavailable");
    if (work.connected == false)
        return QStringLiteral("not-connected");
    if (m_model->rowCount() == 0)
        return work.is_loading || !work.connected ? QStringLiteral("loading") : QStringLiteral("empty");
    return QStringLiteral("table");
}

void GithubDialog::refresh() {
    const QString state = body_state();
    if (state == QLatin1String("unavailable")) {
        // The label reads its text as rich text, so this plain sentence is escaped; the
        // not-connected text below is passed on as markup and may hold a link.
        m_message->setText(ui_text(proofs_texts::kUnavailable).toHtmlEscaped());
        m_stack->setCurrentIndex(kMessagePage);
    } else if (state == QLatin1String("not-connected")) {
        m_message->setText(ui_text(proofs_texts::kNotConnected));
        m_stack->setCurrentIndex(kMessagePage);
    } else {
        m_stack->setCurrentIndex(kWorkPage);
        if (state == QLatin1String("loading")) {
            m_table_stack->setCurrentIndex(kSpinnerPage);
        } else if (state == QLatin1String("empty")) {
            m_empty->setText(m_source.picker().empty_text());
            m_table_stack->setCurrentIndex(kEmptyPage);
        } else {
            m_table_stack->setCurrentIndex(kTablePage);
        }
    }
    // Tags are taken out so that they are not read aloud. text() returns a copy, so the label
    // keeps its markup.
    m_message->setAccessibleName(m_message->text().remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
    const QString name = m_source.picker().table_name();
    m_table->setAccessibleName(name);
    m_header_check->setAccessibleName(m_source.picker().select_all_text());
    m_column_title->setText(m_source.picker().column_title());
    const int rows = m_model->rowCount();
    // The table is as high as its rows, within limits. With rows of 52 px, 3 rows give 156, none
    // give 52 and 10 are held to 384, beyond which the table scrolls. std::clamp needs
    // m_row_height to be at most kTableMaxHeight.
    const int room = std::clamp(rows * m_row_height, m_row_height, kTableMaxHeight);
    m_table->setMaximumHeight(room);
    // In the compact form the layout may not squeeze the table below four rows, or below its rows
    // if there are fewer. With rows of 40 px, 2 rows keep 80 and 10 keep 160. This cannot exceed
    // the maximum just set.
    if (m_compact)
        m_table->setMinimumHeight(std::min(room, kCompactRows * m_row_height));
    refresh_selection();
}

// Called alone when just the ticks have changed; the page and the table's size are then still
// right.
void GithubDialog::refresh_selection() {
    switch (m_source.picker().header_state()) {
    case client::GithubPicker::HeaderState::Checked:
        m_header_check->setCheckState(Qt::Checked);
        break;
    case client::GithubPicker::HeaderState::Partial:
        m_header_check->setCheckState(Qt::PartiallyChecked);
        break;
    case client::GithubPicker::HeaderState::Unchecked:
        m_header_check->setCheckState(Qt::Unchecked);
        break;
    }
    m_header_check->setEnabled(m_model->rowCount() > 0);
    const auto n = m_source.picker().selected().size();
    m_selected->setText(n > 0 ? ui_text(proofs_texts::kSelectedCount, int(n)) : QString());
    m_attach->setEnabled(n > 0);
}

void GithubDialog::attach() {
    // The list is copied before the dialog closes, since closing clears the ticks.
    const auto urls = m_source.picker().selected();
    if (urls.empty())
        return;
    for (const auto& url : urls)
        client::add_link(m_state, QString::fromStdString(url));
    close_dialog();
}

void GithubDialog::submit_paste() {
    // Enter in the field leads here even while the button is disabled, so empty text has to be
    // turned away again. After a refusal the dialog stays open with the text in place. A success
    // closes it without attaching ticked rows.
    if (m_paste->text().trimmed().isEmpty())
        return;
    if (!client::add_pasted_github_link(m_state, m_paste->text())) {
        set_paste_invalid(true);
        return;
    }
    close_dialog();
}

void GithubDialog::set_paste_invalid(bool invalid) {
    // Returning when nothing changes spares each keystroke a restyling, and a second refusal of
    // unedited text another alert. isVisibleTo() is used because isVisible() is false for the
    // label whenever the dialog is hidden, as it may be when on_closed() calls this.
    if (m_paste_error->isVisibleTo(panel()) == invalid)
        return;
    m_paste_error->setVisible(invalid);
    m_paste->setProperty("invalid", invalid);
    m_paste->setAccessibleDescription(invalid ? ui_text(proofs_texts::kPasteInvalid) : QString());
    repolish(m_paste);
    if (invalid) {
        QAccessibleEvent alert(m_paste_error, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

bool GithubDialog::eventFilter(QObject* watched, QEvent* event) {
    // Moving the button from inside a resize would change the layout while it is being applied, so
    // the check is queued. The flag folds a burst of resizes into one check. The event itself is
    // passed on.
    if (watched == m_paste && event->type() == QEvent::Resize && !m_fit_queued) {
        m_fit_queued = true;
        QMetaObject::invokeMethod(this, &GithubDialog::fit_paste_row, Qt::QueuedConnection);
    }
    return OverlayDialog::eventFilter(watched, event);
}

void GithubDialog::fit_paste_row() {
    m_fit_queued = false;
    const bool beside = m_paste_row->indexOf(m_add_link) >= 0;
    // The field's width with the button beside it.
    int field = m_paste->width();
    // Without this the button could jump back and forth for ever. Say the placeholder needs 340
    // px, the field alone has 420, and the button with its gap takes 98: judged by 420 the button
    // would move beside the field, leave it 322, and be sent up again. Judged by 322 in both
    // places, it stays above.
    if (!beside)
        field -= m_add_link->sizeHint().width() + m_paste_row->spacing();
    const bool above = field < placeholder_width(m_paste);
    // Equal means the button is already where it belongs.
    if (above == !beside)
        return;
    (beside ? m_paste_row : m_paste_label_row)->removeWidget(m_add_link);
    if (above)
        m_paste_label_row->addWidget(m_add_link, 0, Qt::AlignBottom);
    else
        m_paste_row->addWidget(m_add_link);
}

void GithubDialog::on_closed() {
    // Closing in any way clears what was ticked, typed and refused; repository and kind stay.
    m_source.close();
    // The source is closed first, so that the reloads set off from here read a picker whose ticks
    // are gone.
    m_filter->clear();
    m_paste->clear();
    set_paste_invalid(false);
    // Clearing the filter reloads and refreshes just when it held text, as an empty field emits no
    // change. The ticks have gone in either case, so the rows and the count are brought up to date
    // here.
    m_model->reload();
    refresh_selection();
}

} // namespace wisp::views
