#pragma once
// What the main window's status bar shows of the view window: the picture's zoom, always, and
// while a replay waits for the click how to go on. Both stand at the bar's right end, so a note of
// the drawing or a menu's hint never hides them.

class QStatusBar;
class TViewForm;

void ShowViewStatus(QStatusBar &bar, TViewForm &view);
