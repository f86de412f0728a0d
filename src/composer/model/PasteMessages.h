#pragma once
// What the view and parts windows say when the scenario editor's clipboard data cannot be pasted.

#include <QString>

// Through the message sink, with the reader's reason.
void ReportDamagedPaste(const QString &why);
