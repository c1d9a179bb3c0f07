#pragma once

#include <QCheckBox>
#include <QHeaderView>

namespace wisp::client {
class StagedListModel;
}

namespace wisp::views {

// The header's checkbox: every listed entry included, none, or some.
class IncludeAllBox : public QCheckBox {
    Q_OBJECT
public:
    IncludeAllBox(client::StagedListModel& model, QWidget* parent);
    void sync();
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    client::StagedListModel& m_model;
};

// The staged list's header: "Select all staged steps", "Staged (<n>)" and the actions column,
// named for screen readers only.
class StagedHeader : public QHeaderView {
    Q_OBJECT
public:
    StagedHeader(client::StagedListModel& model, QWidget* parent);
    IncludeAllBox* include_all() const { return m_box; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_box();

    client::StagedListModel& m_model;
    IncludeAllBox* m_box = nullptr;
};

} // namespace wisp::views
