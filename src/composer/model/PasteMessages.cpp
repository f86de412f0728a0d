/*
 * Tells the author, through the message sink, that a damaged clipboard pasted nothing, and why.
 */
#include "composer/model/PasteMessages.h"

#include "system/MessageSink.h"

void ReportDamagedPaste(const QString &why)
{
    MessageSink()->ShowMessage(
        QStringLiteral("クリップボードのデータが壊れているため、何も貼り付けませんでした。\n%1").arg(why), QString());
}
