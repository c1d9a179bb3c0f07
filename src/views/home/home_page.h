#pragma once

#include "client/cache/data_cache.h"

#include <QWidget>

#include <functional>
#include <memory>

class QStackedWidget;
class QDateTime;

namespace wisp::client {
class StagedListModel;
}

namespace wisp::views {

class Composer;
class EmptyState;
class SignInPrompt;
class StagedList;
class WindowContext;

// The Home page: the sign-in prompt while signed out, the composer, and the staged list (a
// placeholder while it first loads, the list, or the empty state).
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(WindowContext& context, QWidget* parent = nullptr);
    ~HomePage() override;

    // Home is shown again after another page: the composer starts afresh.
    void shown_again();
    // Keyboard focus to the composer's text area.
    void focus_composer();

    Composer* composer() const { return m_composer; }
    StagedList* list() const { return m_list; }
    client::StagedListModel& model() const { return *m_model; }
    SignInPrompt* prompt() const { return m_prompt; }
    // What the list area shows now: the placeholder, the list or the empty state.
    QWidget* list_area() const;
    QWidget* placeholder() const { return m_placeholder; }
    EmptyState* empty_state() const { return m_empty; }
    // Shown instead of the empty state when the list could not be read.
    EmptyState* failure_state() const { return m_failure; }

    // The time ages are measured against (tests fix it).
    void set_now_source(std::function<QDateTime()> now);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void on_staged(const client::CacheSnapshot& snapshot);
    void show_area();

    WindowContext& m_context;
    std::unique_ptr<client::StagedListModel> m_model;
    SignInPrompt* m_prompt = nullptr;
    Composer* m_composer = nullptr;
    QStackedWidget* m_area = nullptr;
    QWidget* m_placeholder = nullptr;
    StagedList* m_list = nullptr;
    EmptyState* m_empty = nullptr;
    EmptyState* m_failure = nullptr;
    client::CacheSubscription m_staged;
    std::function<QDateTime()> m_now;
    bool m_first_load = true;
};

} // namespace wisp::views
