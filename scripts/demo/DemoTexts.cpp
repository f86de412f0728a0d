/*
 * Holds the demo's tagged-text documents, and the composition that places them, as lists of lines
 * for the demo builder to encode and write. Each document opens with a [scrb:init] block of
 * settings and wraps its body in [scrb:begin] and [scrb:end]. The memo has neither, and the
 * composition names each document by the file name it is saved under.
 */
#include "DemoTexts.h"

namespace {

// Builds each line from a UTF-8 literal, since the sources spell the Japanese text in UTF-8.
QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

QStringList TitleDocument()
{
    // The last line lies after [scrb:end], outside the body block.
    return {
        U("[scrb:init]"),
        U("; 題字：なめらか描画、二つの書体"),
        U("backwidth=0"),
        U("backheight=0"),
        U("lineheight=110"),
        U("backcolor=$000000"),
        U("autoline=1"),
        U("antialias=1"),
        U("fonttransparent=0"),
        U("fontpixels=32"),
        U("fontface=ＭＳ Ｐ明朝"),
        U("fontcolor=$F8E8B0"),
        U("[scrb:begin]"),
        U("<b>丘の上の旅人</b>"),
        U("<font pixels=\"16\" color=\"#FFC860\" face=\"ＭＳ Ｐゴシック\"><shiftx=6>～ 第一章　はじまりの朝 ～</font>"),
        U("[scrb:end]"),
        U("ここから下は読まれない行です。"),
    };
}

QStringList LetterDocument()
{
    return {
        U("[scrb:init]"),
        U("backwidth=300"),
        U("backheight=0"),
        U("lineheight=125"),
        U("backcolor=$F4E8C8"),
        U("autoline=1"),
        U("antialias=0"),
        U("fonttransparent=0"),
        U("fontpixels=14"),
        U("fontface=ＭＳ ゴシック"),
        U("fontcolor=$402010"),
        U("[scrb:begin]"),
        U("<font pixels=\"18\" face=\"ＭＳ 明朝\"><b>旅人へ</b></font>"),
        U("丘の上で<font color=\"red\">赤い</font>実を探しなさい。"),
        U("<i>斜体</i>、<u>下線</u>、<s>取り消し</s>、<b>太字</b>。"),
        U("<font color=\"#2050A0\">青い</font>扉は<br>夜にだけ開く。"),
        U("<shiftx=24>―― 村の長老より"),
        U(""),
        U("<font pixels=\"11\" color=\"#806040\">P.S. Tags: font, b, i, u, s, br, shiftx, lineheight.</font>"),
        U("[scrb:end]"),
    };
}

QStringList MemoText()
{
    return {
        U("メモ：これは見出しのない .txt です。"),
        U("既定の設定（白い文字、黒い背景、12 ピクセル）で描かれます。"),
        U("Plain text cells need no header."),
    };
}

// The sky is the background, and the three documents go at fixed positions; the letter and the
// memo turn transparent off.
QStringList TextsComposition()
{
    return {
        U("[init]"),
        U("comment=文字の部品：なめらかな題字、手紙、見出しのないテキスト"),
        U("fileName=sky.bmp"),
        U("dirtype=2"),
        U("[題字]"),
        U("fileName=title.scrb"),
        U("dirtype=4"),
        U("position=24,20"),
        U("[手紙]"),
        U("fileName=letter.scrb"),
        U("dirtype=4"),
        U("position=300,150"),
        U("transparent=0"),
        U("[メモ]"),
        U("fileName=memo.txt"),
        U("dirtype=4"),
        U("position=20,360"),
        U("transparent=0"),
    };
}
