#include "views/main/quick_stage_hint.h"

#include "client/cache/queries.h"
#include "client/settings/shortcut_settings.h"
#include "views/main/drag_region.h"
#include "views/main/texts.h"
#include "views/theme/looks.h"
#include "views/widgets/key_caps.h"
#include "views/window_context.h"

#include <QHBoxLayout>
#include <QLabel>

namespace wisp::views {

QuickStageHint::QuickStageHint(WindowContext& context, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new QLabel(ui_text(main_texts::kQuickStage), this);
    set_look(label, Tone::Muted);
    set_look(label, TextSize::Sm);
    // Lets presses on the caption and the caps reach this widget, where the drag filter is
    // installed.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    m_caps = new KeyCaps(this);
    m_caps->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_caps);
    DragRegion::install(this);
    hide();

    m_bindings =
        client::queries::bindings(context.cache(), context.core(),
                                  [this](const client::CacheSnapshot& snapshot) { on_bindings(snapshot); });
}

void QuickStageHint::on_bindings(const client::CacheSnapshot& snapshot) {
    if (!snapshot.data || !snapshot.data->is_object())
        return;
    // Only a key that works is named: a hint for a refused key would send the user to whatever
    // the desktop does with it.
    const auto quick = client::working_quick_key(*snapshot.data);
    if (!quick) {
        hide();
        return;
    }
    m_caps->set_accelerator(*quick);
    // The key caps name the accelerator in words, as screen readers hear it.
    setToolTip(ui_text(main_texts::kQuickStageTip).arg(m_caps->accessibleName()));
    show();
}

} // namespace wisp::views
