#pragma once

#include <QWidget>

class QLineEdit;

namespace wisp::views {

class IconButton;

// The editor of a staged row: a one-line field named "Edit staged step", Save and Cancel editing.
// Enter saves and Escape cancels; no key pressed in it reaches the rest of the window.
class InlineEditor : public QWidget {
    Q_OBJECT
public:
    InlineEditor(const QString& client_log_id, const QString& start_text, QWidget* parent = nullptr);

    const QString& client_log_id() const { return m_id; }
    const QString& start_text() const { return m_start; }
    QString text() const;
    QLineEdit* field() const { return m_field; }
    IconButton* save_button() const { return m_save; }
    IconButton* cancel_button() const { return m_cancel; }

    void set_saving(bool saving);
    bool saving() const { return m_saving; }

signals:
    void save_requested();
    void cancel_requested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Answers whether the key was one of ours.
    bool handle_key(QKeyEvent* event);

    QString m_id;
    QString m_start;
    QLineEdit* m_field = nullptr;
    IconButton* m_save = nullptr;
    IconButton* m_cancel = nullptr;
    bool m_saving = false;
};

} // namespace wisp::views
