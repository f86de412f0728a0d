/*
 * Builds modal question boxes that show only the buttons listed, each with the program's own text,
 * through one helper (`Ask`) that every box here goes through. The save-changes, overwrite and
 * reload questions wrap AskQuestion and turn the pressed button into an enum or a bool.
 * AskClearEditing calls the helper directly so that its box has no icon. MayDropChanges takes the
 * asking and the saving as callables, so its decision depends on no box of its own.
 */
#include "desktop/Questions.h"

#include "desktop/DocumentWindow.h"

#include <QApplication>
#include <QPushButton>

namespace {

// The box starts with no buttons, so only the listed ones appear. Because each one is added as a
// standard button, exec returns that button's value, which is why the cast back to StandardButton
// holds.
QMessageBox::StandardButton Ask(QMessageBox::Icon icon, QWidget *parent, const QString &caption, const QString &text,
                                const QList<std::pair<QMessageBox::StandardButton, QString>> &buttons,
                                QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    for (const auto &[button, buttonText] : buttons)
        box.addButton(button)->setText(buttonText);
    // With NoButton no default is set here, and the choice is left to Qt.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QMessageBox::StandardButton AskQuestion(QWidget *parent, const QString &caption, const QString &text,
                                        const QList<std::pair<QMessageBox::StandardButton, QString>> &buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    return Ask(QMessageBox::Question, parent, caption, text, buttons, defaultButton);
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
    // Cancel, and any value other than Save or Discard, counts as cancelling.
    default:
        return TSaveAnswer::Cancel;
    }
}

bool MayDropChanges(bool modified, const QString &documentName,
                    const std::function<TSaveAnswer(const QString &documentName)> &ask,
                    const std::function<bool()> &save)
{
    if (!modified)
        return true;
    // Each of the three answers is handled; anything that breaks out of the switch reaches the
    // final false, as Cancel does.
    switch (ask(documentName)) {
    case TSaveAnswer::Save:
        // The caller goes on only when the save reports success, so a failed or abandoned save
        // keeps both the document and its changes.
        return save();
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

bool AskOverwriteBox(QWidget *parent, const QString &caption, const QString &fileName)
{
    // The name passes through ShownPath before it is put into the text. No is the default, so
    // pressing Enter does not overwrite.
    return AskQuestion(parent, caption,
                       QStringLiteral("%1 は既にあります。\n上書きしますか？").arg(ShownPath(fileName)),
                       {{QMessageBox::Yes, QStringLiteral("上書きする")}, {QMessageBox::No, QStringLiteral("やめる")}},
                       QMessageBox::No) == QMessageBox::Yes;
}

// Unlike the other questions, this one bypasses AskQuestion so that the box has no icon, and it
// sets no default button.
QMessageBox::StandardButton AskClearEditing(QWidget *parent)
{
    // The box closed any other way is a cancel.
    const QMessageBox::StandardButton answer = Ask(QMessageBox::NoIcon, parent, QApplication::applicationDisplayName(),
                                                   QStringLiteral("編集中のデータをクリアしますか？"),
                                                   {{QMessageBox::Yes, QStringLiteral("はい")},
                                                    {QMessageBox::No, QStringLiteral("いいえ")},
                                                    {QMessageBox::Cancel, QStringLiteral("キャンセル")}},
                                                   QMessageBox::NoButton);
    return answer == QMessageBox::Yes || answer == QMessageBox::No ? answer : QMessageBox::Cancel;
}

bool AskReloadChangedBox(QWidget *parent, const QString &caption, const QString &fileName)
{
    // Unlike the overwrite question, the file name is shown as given. No is the default, so
    // pressing Enter keeps the edits.
    return AskQuestion(parent, caption,
                       QStringLiteral("%1\n\nディスク上のファイルが変更されました。読み込み直しますか？").arg(fileName),
                       {{QMessageBox::Yes, QStringLiteral("読み込み直す")},
                        {QMessageBox::No, QStringLiteral("編集内容を残す")}},
                       QMessageBox::No) == QMessageBox::Yes;
}
