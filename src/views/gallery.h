#pragma once

#include <QWidget>

namespace wisp::views {

// Every shared control in its states, for looking at the theme in light and dark (WISP_GALLERY=1
// puts it into the main window). Not reachable from the normal interface.
class Gallery : public QWidget {
    Q_OBJECT
public:
    explicit Gallery(QWidget* parent = nullptr);

    // True when the environment asks for the gallery instead of the main window's pages.
    static bool requested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown_once = false;
};

} // namespace wisp::views
