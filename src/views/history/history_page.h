#pragma once

#include "client/cache/data_cache.h"
#include "client/history/history.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace wisp::client {
class HistoryModel;
}

namespace wisp::views {

class EmptyState;
class HistoryView;
class WindowContext;

// The History page: the local commits newest first, grouped by day, with a search field, a range
// of days and "Copy as Markdown" (of the selected commits, else of every shown day).
class HistoryPageView : public QWidget {
    Q_OBJECT
public:
    // Commits read at first, and per further page as the list is scrolled to its end.
    static constexpr int kPageSize = 100;

    explicit HistoryPageView(WindowContext& context, QWidget* parent = nullptr);
    ~HistoryPageView() override;

    client::HistoryModel& model() const { return *m_model; }
    HistoryView* view() const { return m_view; }
    QLineEdit* search_field() const { return m_search; }
    QComboBox* range_box() const { return m_range; }
    QPushButton* copy_button() const { return m_copy; }
    EmptyState* empty_state() const { return m_empty; }
    EmptyState* no_match() const { return m_no_match; }
    // Shown instead of the empty state when the history could not be read.
    EmptyState* failure_state() const { return m_failure; }
    // What the list area shows now: the placeholder, the list, or one of the empty states.
    QWidget* list_area() const;
    QWidget* placeholder() const { return m_placeholder; }
    const client::HistoryFilter& filter() const { return m_filter; }

    // The wall clock and the zone of the user's days (tests fix them).
    void set_now_source(std::function<QDateTime()> now);
    void set_time_zone(const QTimeZone& zone);

    // The page is shown: its listing is read again.
    void shown();
    void focus_search();
    // Copies the selected commits, or every shown day, as the export's Markdown.
    void copy_markdown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_filter(client::HistoryFilter filter);
    void observe();
    void on_listing(const client::CacheSnapshot& snapshot);
    void load_more();
    void show_area();
    void update_copy_text();
    void open_file(const QString& path);

    WindowContext& m_context;
    std::unique_ptr<client::HistoryModel> m_model;
    QLineEdit* m_search = nullptr;
    QComboBox* m_range = nullptr;
    QPushButton* m_copy = nullptr;
    QStackedWidget* m_area = nullptr;
    QWidget* m_placeholder = nullptr;
    HistoryView* m_view = nullptr;
    EmptyState* m_empty = nullptr;
    EmptyState* m_no_match = nullptr;
    EmptyState* m_failure = nullptr;
    client::HistoryFilter m_filter;
    client::CacheSubscription m_listing;
    std::function<QDateTime()> m_now;
    QTimeZone m_zone;
    bool m_first_load = true;
};

} // namespace wisp::views
