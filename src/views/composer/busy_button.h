#pragma once

#include <QPushButton>

namespace wisp::views {

class Spinner;

// A button that shows a spinner in place of its icon while an action it started is under way.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QString& text, QWidget* parent = nullptr);

    void set_busy(bool busy);
    bool busy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_spinner();

    Spinner* m_spinner;
    QIcon m_icon;
    bool m_busy = false;
};

} // namespace wisp::views
