/*
 * Builds icons that draw an SVG resource in one flat colour chosen when they are painted. Each
 * QIcon holds a TintedEngine, which takes the colour from a fixed tint or a widget's palette;
 * render() then rasterises the drawing or finds it in QPixmapCache. Painting straight onto a
 * widget reads that widget's palette, while a request for a pixmap relies on PaintTarget, which
 * remembers the last widget to get a paint event. A theme change needs no cache clearing, because
 * the colour is part of the key.
 */
#include "views/widgets/icons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QSvgRenderer>
#include <QWidget>

#include <optional>

namespace wisp::views {
namespace {

QString file_of(Icon role) {
    // Indexed by the enum's value, so the order must match Icon exactly: Icon::Bolt is 4 and gives
    // bolt.svg. A new role needs its name at the same position.
    static const char* const names[] = {
        "house",        "gear",  "sign-out",  "external", "bolt",         "commit",
        "pull-request", "link",  "paperclip", "folder",   "chevron-down", "chevrons-up-down",
        "pencil",       "trash", "check",     "cross",    "download",     "clock"};
    return QStringLiteral(":/views/icons/%1.svg").arg(QLatin1String(names[static_cast<int>(role)]));
}

// Styles ask an icon for a pixmap without saying for which widget; the widget being painted is
// the one whose text colour the icon takes. An application-wide filter notes it on every paint.
class PaintTarget : public QObject {
public:
    // Created on first use, which must come after the QApplication exists, since the filter is
    // installed on qApp.
    static PaintTarget& instance() {
        static PaintTarget* target = [] {
            auto* t = new PaintTarget;
            qApp->installEventFilter(t);
            return t;
        }();
        return *target;
    }
    QWidget* widget() const { return m_widget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            m_widget = static_cast<QWidget*>(watched);
        // False lets the event go on to its widget; the filter only watches.
        return false;
    }

private:
    // Becomes null when the widget is destroyed; text_colour() then falls back to the
    // application's palette.
    QPointer<QWidget> m_widget;
};

QColor text_colour(const QWidget* widget, QIcon::Mode mode) {
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    const QPalette::ColorRole role = widget ? widget->foregroundRole() : QPalette::WindowText;
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, role);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    // Normal and Active modes both read the Active colour group, so an icon does not change when
    // its window loses focus.
    default:
        return palette.color(QPalette::Active, role);
    }
}

class TintedEngine : public QIconEngine {
public:
    TintedEngine(Icon role, std::optional<QColor> color) : m_role(role), m_color(std::move(color)) {}

    QIconEngine* clone() const override { return new TintedEngine(*this); }
    QString key() const override { return QStringLiteral("wisp-tinted"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QWidget* widget = nullptr;
        // A painter on a pixmap or image has no widget to ask, so the application's palette gives
        // the colour there.
        if (painter->device() && painter->device()->devType() == QInternal::Widget)
            widget = static_cast<const QWidget*>(painter->device());
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, render(rect.size(), ratio, colour(widget, mode)));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return render(size, 1.0, colour(PaintTarget::instance().widget(), mode));
    }

    // QIcon passes the size already multiplied by the scale: draw exactly that many pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        QPixmap out = render(size, 1.0, colour(PaintTarget::instance().widget(), mode));
        // Only relabels the finished pixels: 32 px at scale 2 show as 16. Pixmaps are copied on
        // write, so the cached one keeps its ratio of 1.
        out.setDevicePixelRatio(scale);
        return out;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    bool isNull() override { return false; }

private:
    QColor colour(const QWidget* widget, QIcon::Mode mode) const {
        if (!m_color)
            return text_colour(widget, mode);
        if (mode != QIcon::Disabled)
            return *m_color;
        QColor faded = *m_color;
        faded.setAlphaF(faded.alphaF() * 0.45f);
        return faded;
    }

    // The drawing at device pixels, filled with one colour; cached by everything that changes it.
    QPixmap render(QSize size, qreal ratio, const QColor& color) const {
        // The size is the one before scaling, so 16x16 at ratio 2 and 32x32 at ratio 1 are
        // separate entries though both hold 32 px. The colour includes its alpha, which keeps
        // faded icons apart from full ones.
        const QString key = QStringLiteral("wisp-icon:%1:%2x%3:%4:%5")
                                .arg(static_cast<int>(m_role))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(ratio)
                                .arg(color.rgba(), 0, 16);
        QPixmap cached;
        if (QPixmapCache::find(key, &cached))
            return cached;
        const QSize device(qRound(size.width() * ratio), qRound(size.height() * ratio));
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The enclosing block ends this painter before the image is moved into a pixmap.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer renderer(file_of(m_role));
            renderer.render(&p, QRectF(QPointF(), QSizeF(device)));
            // SourceIn keeps the fill only where the SVG has left coverage, so the drawing's own
            // colours do not matter, just its alpha.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), color);
        }
        QPixmap pixmap = QPixmap::fromImage(std::move(image));
        pixmap.setDevicePixelRatio(ratio);
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    Icon m_role;
    std::optional<QColor> m_color;
};

} // namespace

QIcon icon(Icon role) {
    // Installs the filter before the icon can be painted; otherwise the first pixmap request would
    // come after the paint event it needs to know about. The fixed-colour overload never looks at
    // a widget and does without.
    PaintTarget::instance();
    return QIcon(new TintedEngine(role, std::nullopt));
}

QIcon icon(Icon role, const QColor& color) {
    return QIcon(new TintedEngine(role, color));
}

Icon link_kind_icon(client::LinkKind kind) {
    switch (kind) {
    case client::LinkKind::Pull:
        return Icon::PullRequest;
    case client::LinkKind::Commit:
        return Icon::Commit;
    case client::LinkKind::Link:
        break;
    }
    return Icon::Link;
}

} // namespace wisp::views
