#include "views/window_context.h"

#include "client/cache/queries.h"
#include "events/event_bus.h"
#include "platform/url_opener.h"
#include "views/widgets/overlay_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace wisp::views {

namespace {
// Should the window never be exposed after gaining focus (a window manager that maps it late, or
// not at all), its reads still come, this long after the focus.
constexpr int kLongestWaitForExposeMs = 250;
} // namespace

WindowContext::WindowContext(bridge::Dispatcher& dispatcher, EventBus& bus, client::ApiClient& api,
                             QString label, client::Clock& clock)
    : m_label(std::move(label)),
      m_profile(m_label == QLatin1String("quick") ? PlacementProfile::quick_bar()
                                                  : PlacementProfile::main_window()),
      m_bus(bus), m_api(api), m_clock(clock), m_core(dispatcher, m_label.toStdString()), m_cache(clock),
      m_listener(bus, m_cache, m_label), m_account(m_core, api, clock, [](const std::string& url) {
          return url_opener::open(QString::fromStdString(url));
      }) {
    m_account.set_data_cache(&m_cache);
    m_account.set_event_bus(&bus);
}

client::WorkspaceControls& WindowContext::workspace_controls() {
    if (!m_workspace_controls)
        m_workspace_controls = std::make_unique<client::WorkspaceControls>(m_cache, m_core, m_api, m_account);
    return *m_workspace_controls;
}

void WindowContext::watch(QWidget* window) {
    // The main window synchronises while hidden, which needs the waiting count and the credentials.
    if (!is_quick_bar()) {
        client::queries::read_sync_inputs_while_hidden(m_cache);
    }
    m_window = window;
    m_cache.set_window_shown(window->isVisible());
    window->installEventFilter(this);
    m_bus.listen(m_label, QStringLiteral("wisp:shown"), this, [this](const Json&) { emit shown(); });
}

bool WindowContext::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) {
        // The native window, watched only for its exposure while reads wait for it.
        auto* handle = qobject_cast<QWindow*>(watched);
        if (handle && event->type() == QEvent::Expose && m_refresh_waits_for_expose && handle->isExposed()) {
            // The window draws itself while it handles this exposure; the reads come once it has.
            m_refresh_waits_for_expose = false;
            QTimer::singleShot(0, this, &WindowContext::refresh_for_focus);
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::WindowActivate) {
        m_file_chooser_open = false;
        // The keyboard focus first: the reads a focus starts can wait a moment, the user's typing
        // cannot.
        emit activated();
        refresh_after_paint();
    } else if (event->type() == QEvent::WindowDeactivate) {
        m_listener.window_focus_changed(false);
        emit deactivated();
    } else if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        m_cache.set_window_shown(event->type() == QEvent::Show);
    }
    return QObject::eventFilter(watched, event);
}

void WindowContext::refresh_after_paint() {
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (handle && !handle->isExposed()) {
        if (m_refresh_waits_for_expose)
            return;
        m_refresh_waits_for_expose = true;
        // Its exposure tells when the window is drawn (installing again replaces the filter).
        handle->installEventFilter(this);
        QTimer::singleShot(kLongestWaitForExposeMs, this, [this] {
            if (!m_refresh_waits_for_expose)
                return;
            m_refresh_waits_for_expose = false;
            refresh_for_focus();
        });
        return;
    }
    // Exposed already: a repaint the focus asked for (the focused field's frame) comes first.
    QTimer::singleShot(0, this, &WindowContext::refresh_for_focus);
}

void WindowContext::refresh_for_focus() {
    m_listener.window_focus_changed(true);
}

void WindowContext::file_chooser_opened(QWidget* chooser) {
    m_file_chooser = chooser;
    m_file_chooser_open = true;
}

OpenPopups WindowContext::open_popups() const {
    OpenPopups open;
    // Qt hands every key and click to an open popup (menu, list box) or modal window, whichever
    // window opened it: while one is up it holds the whole program.
    open.menu = QApplication::activePopupWidget() != nullptr;
    open.dialog = OverlayDialog::open_in(m_window) != nullptr ||
                  QApplication::activeModalWidget() != nullptr ||
                  (m_file_chooser && m_file_chooser->isVisible());
    open.file_chooser = m_file_chooser_open;
    return open;
}

bool WindowContext::is_quick_bar() const {
    return m_label == QLatin1String("quick");
}

} // namespace wisp::views
