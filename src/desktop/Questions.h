#pragma once
// The questions the programs ask, with our own button texts so that they read the same whether or
// not Qt's translation is installed.

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <utility>

// The answer to "save the changes first?".
enum class TSaveAnswer { Save, Discard, Cancel };

// A question box titled `caption`; returns the button chosen (Escape gives the cancelling one).
QMessageBox::StandardButton AskQuestion(QWidget *parent, const QString &caption, const QString &text,
                                        const QList<std::pair<QMessageBox::StandardButton, QString>> &buttons,
                                        QMessageBox::StandardButton defaultButton);

// "<documentName> は変更されています。変更を保存しますか？" with 保存する / 保存しない / キャンセル.
TSaveAnswer AskSaveChangesBox(QWidget *parent, const QString &caption, const QString &documentName);

// Whether the caller may drop the document's unsaved changes: at once when it has none; otherwise
// `ask` is asked about `documentName`, and the caller goes on after saving when `save` succeeded,
// after discarding, never after cancelling.
bool MayDropChanges(bool modified, const QString &documentName,
                    const std::function<TSaveAnswer(const QString &documentName)> &ask,
                    const std::function<bool()> &save);

// "<fileName> は既にあります。上書きしますか？"; true to overwrite.
bool AskOverwriteBox(QWidget *parent, const QString &caption, const QString &fileName);

// "編集中のデータをクリアしますか？" without an icon, titled with the application's name; Yes, No or
// Cancel (also for Escape and for closing the box). Layerwright asks it before a pasted content
// and before a settings file is re-edited.
QMessageBox::StandardButton AskClearEditing(QWidget *parent);

// "ディスク上のファイルが変更されました。読み込み直しますか？" about `fileName`, which has unsaved
// changes, with 読み込み直す / 編集内容を残す; true to read the file again (Escape keeps the edits).
bool AskReloadChangedBox(QWidget *parent, const QString &caption, const QString &fileName);
