/*
 * Adds an alignment submenu built from a table of object name, caption and alignment kind, where a
 * null name stands for a separator. Each action calls CompositionEdit::AlignParts on the
 * composition and beeps when that returns false.
 */
#include "composer/view/AlignMenu.h"

#include "composer/model/PartsAlignment.h"
#include "system/MessageSink.h"

#include <QMenu>

#include <tuple>

QMenu *AddAlignMenu(QMenu &menu, TComposition &composition)
{
    // The submenu is created and owned by the menu passed in.
    QMenu *align = menu.addMenu(QStringLiteral("揃えと均等配置"));
    align->setObjectName(QStringLiteral("alignMenu"));
    using K = TAlignKind;
    // Rows with a null name become separators, giving three groups: distribute, centre on the
    // scene, align to a part.
    const std::tuple<const char *, QString, TAlignKind> items[] = {
        {"distributeHorizontallyItem", QStringLiteral("左右に均等配置"), K::DistributeHorizontally},
        {"distributeVerticallyItem", QStringLiteral("上下に均等配置"), K::DistributeVertically},
        {nullptr, {}, {}},
        {"centreHorizontallyItem", QStringLiteral("画面の左右中央に置く"), K::CentreHorizontally},
        {"centreVerticallyItem", QStringLiteral("画面の上下中央に置く"), K::CentreVertically},
        {nullptr, {}, {}},
        {"alignLeftItem", QStringLiteral("選択中のパーツの左端に揃える"), K::Left},
        {"alignRightItem", QStringLiteral("選択中のパーツの右端に揃える"), K::Right},
        {"alignTopItem", QStringLiteral("選択中のパーツの上端に揃える"), K::Top},
        {"alignBottomItem", QStringLiteral("選択中のパーツの下端に揃える"), K::Bottom},
        {"alignCentreXItem", QStringLiteral("選択中のパーツの左右中央に揃える"), K::CentreX},
        {"alignCentreYItem", QStringLiteral("選択中のパーツの上下中央に揃える"), K::CentreY},
    };
    for (const auto &[name, text, kind] : items) {
        if (!name) {
            align->addSeparator();
            continue;
        }
        QAction *item = align->addAction(text);
        item->setObjectName(QLatin1String(name));
        // The init-capture copies the kind into the lambda, because the loop's binding names a row
        // of a local table that ends with this function. The composition is captured by reference,
        // so it must outlive the menu. The connection uses the submenu as context and ends when
        // the submenu is destroyed.
        QObject::connect(item, &QAction::triggered, align, [&composition, kind = kind] {
            if (!CompositionEdit::AlignParts(composition, kind))
                MessageSink()->Beep();
        });
    }
    return align;
}
