#pragma once

#include <QWidget>

namespace wisp::views {

// A firm's avatar: a 20 px soft tile with 3 px corners; a house for a personal firm (neutral), the
// first letter of the name otherwise (accent).
class FirmAvatar : public QWidget {
    Q_OBJECT
public:
    explicit FirmAvatar(QWidget* parent = nullptr);
    void set_firm(bool personal, const QString& initial);
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_personal = false;
    QString m_initial;
};

} // namespace wisp::views
