#include "desktop/Questions.h"

#include <QDir>
#include <QPushButton>

QMessageBox::StandardButton AskQuestion(QWidget *parent, const QString &caption, const QString &text,
                                        const QList<std::pair<QMessageBox::StandardButton, QString>> &buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    for (const auto &[button, buttonText] : buttons)
        box.addButton(button)->setText(buttonText);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

TSaveAnswer AskSaveChangesBox(QWidget *parent, const QString &caption, const QString &documentName)
{
    switch (AskQuestion(parent, caption,
                        QStringLiteral("%1 は変更されています。\n変更を保存しますか？").arg(documentName),
                        {{QMessageBox::Save, QStringLiteral("保存する")},
                         {QMessageBox::Discard, QStringLiteral("保存しない")},
                         {QMessageBox::Cancel, QStringLiteral("キャンセル")}},
                        QMessageBox::Save)) {
    case QMessageBox::Save:
        return TSaveAnswer::Save;
    case QMessageBox::Discard:
        return TSaveAnswer::Discard;
    default:
        return TSaveAnswer::Cancel;
    }
}

bool AskOverwriteBox(QWidget *parent, const QString &caption, const QString &fileName)
{
    return AskQuestion(parent, caption,
                       QStringLiteral("%1 は既にあります。\n上書きしますか？").arg(QDir::toNativeSeparators(fileName)),
                       {{QMessageBox::Yes, QStringLiteral("上書きする")}, {QMessageBox::No, QStringLiteral("やめる")}},
                       QMessageBox::No) == QMessageBox::Yes;
}

bool MayGoOnAfter(TSaveAnswer answer, const std::function<bool()> &save)
{
    switch (answer) {
    case TSaveAnswer::Save:
        return save();
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}
