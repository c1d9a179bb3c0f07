#pragma once

#include <QWidget>

class QVBoxLayout;

namespace wisp::views {

// The main area's pages, one shown at a time, sized to the page shown: Home and History fill the
// height they are given and scroll their own lists, while a taller page (Settings) makes the main
// area scroll. A QStackedWidget would take the tallest page's height for every page.
class PageStack : public QWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget* parent = nullptr);

    void addWidget(QWidget* page);
    void setCurrentWidget(QWidget* page);
    QWidget* currentWidget() const { return m_current; }

private:
    QVBoxLayout* m_layout;
    QWidget* m_current = nullptr;
};

} // namespace wisp::views
