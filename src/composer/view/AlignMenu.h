#pragma once
// The view window's "揃えと均等配置" menu, beside "整列": distributing the selected parts with equal
// gaps, centring them on the scene, and lining them up with the current part. Each item is one
// undo step; an item that does not apply to the selection beeps and changes nothing.

class QMenu;
class TComposition;

// Adds the menu to `menu`; its items are named (distributeHorizontallyItem, alignLeftItem, ...).
QMenu *AddAlignMenu(QMenu &menu, TComposition &composition);
