#pragma once

#include <QPushButton>

namespace wisp::views {

class Spinner;

// A button that shows a spinner in place of its icon while an action it started is under way. The
// spinner, hidden until then, is made in idle time after the app is ready, as the button is first
// shown, or when it is first busy, whichever comes first.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QString& text, QWidget* parent = nullptr);

    void set_busy(bool busy);
    bool busy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Spinner* spinner();
    void place_spinner();

    Spinner* m_spinner = nullptr;
    QIcon m_icon;
    bool m_busy = false;
};

} // namespace wisp::views
