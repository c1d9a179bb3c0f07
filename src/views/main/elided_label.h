#pragma once

#include <QLabel>

namespace wisp::views {

// One line of text cut off with an ellipsis when it does not fit. Its accessible name is what it
// shows; while cut, the whole text is its tooltip and accessible description.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void set_full_text(const QString& text);
    const QString& full_text() const { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString m_full;
};

} // namespace wisp::views
