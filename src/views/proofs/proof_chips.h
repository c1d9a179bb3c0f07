#pragma once

#include <QScrollArea>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace wisp::views {

// One proof tag: its text and a remove control. Both are named by the text, as shown; `detail`
// (the uploading file's name, say) is the tag's tooltip and accessible description.
class ProofTag : public QWidget {
    Q_OBJECT
public:
    ProofTag(const QString& text, const QString& detail, bool removable, QWidget* parent = nullptr);
    QString text() const;
    QToolButton* remove_button() const { return m_remove; }

signals:
    void remove_requested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply_colors();

    QLabel* m_label = nullptr;
    QToolButton* m_remove = nullptr;
};

// The strip of proof tags in the composer's link row: one line that scrolls sideways without a
// scroll bar, named "Attached proof"; hidden while it holds no tag.
class ProofChipStrip : public QScrollArea {
    Q_OBJECT
public:
    struct Item {
        std::string id;
        QString text;
        QString detail; // more than the text says (the uploading file's name, say), or empty
        bool removable = true;
    };

    explicit ProofChipStrip(QWidget* parent = nullptr);

    // Rebuilds the tags; `on_remove` is called with a tag's id when its remove control is pressed.
    void set_items(const std::vector<Item>& items, const std::function<void(const std::string&)>& on_remove);
    std::vector<ProofTag*> tags() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* m_content = nullptr;
    QHBoxLayout* m_layout = nullptr;
    std::vector<Item> m_items;
};

} // namespace wisp::views
