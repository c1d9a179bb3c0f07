#pragma once

#include <QWidget>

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

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_accelerator;
    Size m_size = Size::Normal;
};

} // namespace wisp::views
