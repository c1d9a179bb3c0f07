#pragma once

#include "client/settings/key_caps.h"

#include <QWidget>

#include <vector>

namespace wisp::views {

// An accelerator shown as key caps in one group whose accessible name is its spoken form.
class KeyCaps : public QWidget {
    Q_OBJECT
public:
    enum class Size { Normal, Compact };
    explicit KeyCaps(QWidget* parent = nullptr);
    KeyCaps(const QString& accelerator, Size size = Size::Normal, QWidget* parent = nullptr);

    void set_accelerator(const QString& accelerator);
    QString accelerator() const { return m_accelerator; }
    // What is drawn, cap by cap, for the current system.
    const std::vector<client::KeyCap>& caps() const { return m_caps; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QFont caps_font() const;
    QRect group_rect() const;
    // Where each cap's text sits, in widget coordinates.
    std::vector<QRect> cap_rects() const;

    QString m_accelerator;
    Size m_size = Size::Normal;
    std::vector<client::KeyCap> m_caps;
};

} // namespace wisp::views
