#pragma once
// Qt's own texts (file and colour dialogs, standard buttons, edit menus) in Japanese, like every
// other text the programs show. Each GUI program calls this once, after creating its application.

// Loads Qt's Japanese translation into the running application; false when it is not installed.
bool InstallJapaneseQtTexts();
