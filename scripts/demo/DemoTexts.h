#pragma once
// The demo's tagged-text documents and the composition that places them, as lines of text.

#include <QStringList>

QStringList TitleDocument();    // a smoothed title in two faces and sizes
QStringList LetterDocument();   // a letter in plain text: every tag kind, a fixed width
QStringList MemoText();         // a .txt without header: white on black by default
QStringList TextsComposition(); // the three over the sky
