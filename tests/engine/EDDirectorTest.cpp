/*
 * Tests how TEDDirector reads, writes and saves CP932 part settings documents, plus its folder
 * helpers and part effect pipeline. ReadInit and ReadPart turn a TIniDocument section into a
 * reference-counted TImageInfo. WriteInit and WritePart write such an object back into a document,
 * changing keys in place and appending the rest. SaveComposition and ComposeSettings build a whole
 * file from an init object and an ordered list of parts, each paired with the source section whose
 * other keys it carries. Most expectations compare the decoded document text, so key order, key
 * spelling, kept lines and CRLF line ends are all checked exactly.
 */
#include "RenderFixture.h"
#include "support/Utf8.h"

#include "engine/EDDirector.h"
#include "system/FileSystem.h"
#include "textfile/IniDocument.h"

#include <gtest/gtest.h>

namespace {

// Encodes readable UTF-8 test text to CP932 before parsing, so the director sees the same bytes a
// settings file on disk would hold. value() only yields bytes when every character could be
// encoded.
TIniDocument Doc(const char *utf8)
{
    return TIniDocument::FromBytes(TCp932::Encode(U(utf8)).value());
}

// The reverse of Doc: the document's bytes are decoded from CP932, so a whole file can be compared
// as one string, line ends and key order included.
QString Text(const TIniDocument &doc)
{
    return TCp932::Decode(doc.ToBytes());
}

} // namespace

// The document has no init section, so ReadInit returns the editor's defaults: -1 marks the sizes
// and dirtype as unset, and the colour and section name stay empty.
TEST(EDDirectorRead, DefaultsOfTheEditor)
{
    const TIniDocument doc = Doc("[a]\r\nposition=7\r\ntransparent=yes\r\nclip=1,2,3\r\n");
    TImageInfo *init = TEDDirector::ReadInit(doc);
    EXPECT_EQ(init->DirType, -1);
    EXPECT_EQ(init->Layout.Width, -1);
    EXPECT_EQ(init->Layout.Height, -1);
    EXPECT_EQ(init->Color, 0);
    EXPECT_TRUE(init->SectionName.isEmpty());
    init->Release();

    TImageInfo *part = TEDDirector::ReadPart(doc, QStringLiteral("a"));
    EXPECT_EQ(part->SectionName, QStringLiteral("a"));
    EXPECT_EQ(part->FileName, QStringLiteral("?"));
    EXPECT_EQ(part->DirType, -1); // not set: the renderer's default, left out by a save
    // position has only one number here, so it sets X and leaves Y at 0.
    EXPECT_EQ(part->Layout.X, 7);
    EXPECT_EQ(part->Layout.Y, 0);
    EXPECT_TRUE(part->Layout.Transparent); // not a number: the cell's default
    // clip is read as x, y, width, height and stored as left, top, right, bottom. With no height
    // given, height is -1, so right = 1 + 3 = 4 and bottom = 2 + (-1) = 1.
    EXPECT_EQ(part->Clip, (TClipRect{1, 2, 4, 1}));
    EXPECT_FALSE(part->ClipValid); // height -1
    part->Release();
}

// Key names match whatever their case ("backColor", "fileName", "flagName"), and numbers may carry
// a $ or 0x hex prefix.
TEST(EDDirectorRead, EveryFieldFromItsKey)
{
    const TIniDocument doc = Doc("[Init]\r\nfileName=\xe8\x83\x8c\xe6\x99\xaf.bmp\r\ndirtype=2\r\nbackwidth=320\r\n"
                                 "backheight=$F0\r\nbackColor=#FF0000\r\ncolorexchange=2\r\nfilter=10\r\n"
                                 "colormap=3\r\nmask=1\r\nnoise=4\r\nnoisepoint=30\r\nturn=1\r\nflip=1\r\n"
                                 "mirror=1\r\nalpha=99\r\nclip=5,6,7,8\r\n"
                                 "[P]\r\nflagName=f\r\nfileName=x.jpg\r\nwidth=10\r\nheight=0x14\r\n"
                                 "paintmode=3\r\ntransparent=0\r\ncolor=blue\r\n");
    TImageInfo *init = TEDDirector::ReadInit(doc);
    EXPECT_EQ(init->FileName, U("\xe8\x83\x8c\xe6\x99\xaf.bmp"));
    EXPECT_EQ(init->DirType, 2);
    EXPECT_EQ(init->Layout.Width, 320);
    // $F0 is hex, which is 240.
    EXPECT_EQ(init->Layout.Height, 240);
    // The first pair of hex digits lands in the lowest byte of the stored value, so #FF0000
    // becomes 0x0000FF. The writes below reverse the order again.
    EXPECT_EQ(init->Color, 0x0000FF);
    EXPECT_EQ(init->ColorExchange, 2); // hand-written spelling, same key
    EXPECT_EQ(init->Filter, 10);
    EXPECT_EQ(init->ColorMap, 3);
    EXPECT_EQ(init->Mask, 1);
    EXPECT_EQ(init->NoiseType, 4);
    EXPECT_EQ(init->NoisePoint, 30);
    EXPECT_EQ(init->Turn, 1);
    EXPECT_TRUE(init->Flip && init->Mirror);
    EXPECT_EQ(init->Layout.Alpha, 99);
    // Worked: right = 5 + 7 = 12 and bottom = 6 + 8 = 14. With a real height the clip counts as
    // valid.
    EXPECT_EQ(init->Clip, (TClipRect{5, 6, 12, 14}));
    EXPECT_TRUE(init->ClipValid);
    init->Release();

    // The section is written "[P]" but found as "p", so section lookup also ignores case.
    TImageInfo *part = TEDDirector::ReadPart(doc, QStringLiteral("p"));
    EXPECT_EQ(part->FlagName, QStringLiteral("f"));
    EXPECT_EQ(part->FileName, QStringLiteral("x.jpg"));
    EXPECT_EQ(part->Layout.Width, 10);
    // 0x14 is 20.
    EXPECT_EQ(part->Layout.Height, 20);
    EXPECT_EQ(part->Layout.PaintMode, 3);
    EXPECT_FALSE(part->Layout.Transparent);
    // The named colour is stored in the same byte order as the hex forms.
    EXPECT_EQ(part->Color, 0xFF0000);
    part->Release();
}

// Shows WriteInit's rules: keys already in the section keep their place and spelling, a false flag
// removes its line, and new keys are appended in a fixed order.
TEST(EDDirectorWrite, InitKeysInOrderWithTheirRules)
{
    TIniDocument doc = Doc("[init]\r\ncolorexchange=2\r\ncomment=keep me\r\nflip=1\r\n");
    TImageInfo *info = TEDDirector::ReadInit(doc);
    info->Layout.Width = 0; // written as 632
    // Likewise a zero height is written as 420.
    info->Layout.Height = 0;
    // A cleared flag deletes the flip line instead of writing 0.
    info->Flip = false;
    info->NoisePoint = 5; // noise 0 with a point still writes both
    // Written back as $FF0000, the reverse of how hex colours are read.
    info->Color = 0x0000FF;
    ASSERT_TRUE(TEDDirector::WriteInit(doc, info));
    // A key the file spells its own way keeps its spelling.
    EXPECT_EQ(Text(doc), U("[init]\r\ncolorexchange=2\r\ncomment=keep me\r\nbackwidth=632\r\nbackheight=420\r\n"
                           "backcolor=$FF0000\r\nnoisepoint=5\r\nnoise=0\r\n"));
}

// What the editor reads, it writes back; so it reads every value as the renderer takes it, or the
// save would change the picture.
TEST(EDDirectorRead, ValuesMeanWhatTheyMeanToTheRenderer)
{
    // Each section holds values the renderer would refuse or cut: negatives, words, values past a
    // byte and values past 16 bits. The checks below show what each one becomes.
    const TIniDocument doc = Doc("[init]\r\nbackcolor=-1\r\ndirtype=-1\r\nfilter=265\r\nturn=257\r\n"
                                 "[words]\r\ncolor=words\r\ndirtype=abc\r\ncolormap=-255\r\nmask=258\r\n"
                                 "colorexchange=257\r\nnoise=1\r\nnoisepoint=65537\r\n"
                                 "[cut]\r\ndirtype=255\r\nnoise=3\r\nnoisepoint=65537\r\n");
    TImageInfo *init = TEDDirector::ReadInit(doc);
    EXPECT_EQ(init->Color, -1);  // unreadable: white
    EXPECT_EQ(init->DirType, 0); // the name as written, which 0 keeps
    EXPECT_EQ(init->Filter, 0);  // 265 is no filter, and 9 would be one
    // As with filter, 257 is not cut down to its low byte but read as no turn.
    EXPECT_EQ(init->Turn, 0);
    init->Release();
    TImageInfo *words = TEDDirector::ReadPart(doc, QStringLiteral("words"));
    EXPECT_EQ(words->Color, -1);
    EXPECT_EQ(words->DirType, -1); // unreadable: the renderer's default
    // colormap -255, mask 258 and colorexchange 257 are all out of range, so each reads as 0.
    EXPECT_EQ(words->ColorMap, 0);
    EXPECT_EQ(words->Mask, 0);
    EXPECT_EQ(words->ColorExchange, 0);
    EXPECT_EQ(words->NoisePoint, 32767); // lights stop at 255 either way
    words->Release();
    TImageInfo *cut = TEDDirector::ReadPart(doc, QStringLiteral("cut"));
    // Unlike -1 in a part, 255 here reads as 0.
    EXPECT_EQ(cut->DirType, 0);
    EXPECT_EQ(cut->NoisePoint, 1); // cut to 16 bits, as the renderer cuts it for noise
    cut->Release();
}

// Shows that a write leaves a key's text alone when that text already reads as the value being
// written, and drops the line when the value is unset.
TEST(EDDirectorWrite, OpenSizesAndColoursThatReadTheSameKeepTheirText)
{
    TIniDocument doc = Doc("[init]\r\nbackcolor=white\r\nbackwidth=-1\r\n[a]\r\nfileName=\r\ncolor=-1\r\n");
    TImageInfo *init = TEDDirector::ReadInit(doc);
    // Only the height changes. The width stays -1, so its backwidth line is deleted, while
    // backcolor keeps the word it was written with.
    init->Layout.Height = 300;
    ASSERT_TRUE(TEDDirector::WriteInit(doc, init));
    TImageInfo *part = TEDDirector::ReadPart(doc, QStringLiteral("a"));
    // The part's empty fileName and its color=-1 stay as written. Position, paint mode and
    // transparency are then appended after them.
    ASSERT_TRUE(TEDDirector::WritePart(doc, part));
    EXPECT_EQ(Text(doc), U("[init]\r\nbackcolor=white\r\nbackheight=300\r\n[a]\r\nfileName=\r\ncolor=-1\r\n"
                           "position=0,0\r\npaintmode=0\r\ntransparent=1\r\n"));
}

TEST(EDDirectorWrite, PartKeysInOrderWithTheirRules)
{
    // loadcache is a key the director does not know; it must survive the write in its place.
    TIniDocument doc = Doc("[a]\r\ndirtype=3\r\ncolor=$00FF00\r\nloadcache=2\r\n");
    TImageInfo *info = TEDDirector::ReadPart(doc, QStringLiteral("a"));
    info->DirType = -1; // deletes dirtype
    info->FileName = QStringLiteral("p.bmp");
    // Aggregate order fills the layout fields. The written position=3,-4, paintmode=2 and
    // transparent=0 come from this line.
    info->Layout = {3, -4, 20, 10, 0, 2, false};
    info->Turn = 2;
    ASSERT_TRUE(TEDDirector::WritePart(doc, info));
    // With a file name the existing colour stays untouched; unknown keys survive in place.
    EXPECT_EQ(Text(doc), U("[a]\r\ncolor=$00FF00\r\nloadcache=2\r\nfileName=p.bmp\r\nwidth=10\r\nheight=20\r\n"
                           "position=3,-4\r\npaintmode=2\r\ntransparent=0\r\nturn=2\r\n"));

    // With an empty document, WritePart creates the section from SectionName. Keys follow in the
    // order flagName, dirtype, fileName, color, position, paintmode, transparent, and the -1 sizes
    // are left out.
    TIniDocument fresh;
    TImageInfo *plain = TImageInfo::Create();
    plain->SectionName = U("\xe3\x82\xbd\xe9\x83\xa8\xe5\x93\x81"); // a name whose first trail byte is a backslash
    plain->FlagName = QStringLiteral("door");
    plain->DirType = 4;
    // Written as $563412: the bytes are reversed, as for every colour read or written here.
    plain->Color = 0x123456;
    plain->Layout.Width = -1;
    plain->Layout.Height = -1;
    plain->Layout.Transparent = true;
    ASSERT_TRUE(TEDDirector::WritePart(fresh, plain));
    EXPECT_EQ(Text(fresh).toStdString(),
              QString(U("[\xe3\x82\xbd\xe9\x83\xa8\xe5\x93\x81]\r\nflagName=door\r\ndirtype=4\r\nfileName=\r\n"
                        "color=$563412\r\nposition=0,0\r\npaintmode=0\r\ntransparent=1\r\n"))
                  .toStdString());
}

// A character CP932 cannot hold makes WritePart return false. The optional error string then names
// that character by its code point.
TEST(EDDirectorWrite, UnencodableTextIsRefusedWithItsName)
{
    TIniDocument doc;
    TImageInfo *info = TImageInfo::Create();
    info->SectionName = QStringLiteral("a");
    info->FileName = U("cafe\xe2\x82\xac.bmp");
    QString error;
    EXPECT_FALSE(TEDDirector::WritePart(doc, info, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("U+20AC"))) << error.toStdString();
}

// Shows that SaveComposition rewrites the file in the list's order. A part renamed in the editor
// carries its unknown keys and its inner comment lines, and a section left out of the list
// disappears.
TEST(EDDirectorSave, RenamedDeletedAndReorderedPartsWithUnknownKeysKept)
{
    TRenderFolder folder;
    const QString path = folder.WriteText(
        QStringLiteral("c.lyr1"), U("; header comment\r\n[init]\r\nbackwidth=100\r\ncomment=demo\r\n"
                                    "[one]\r\nfileName=a.bmp\r\nanimation=2\r\nwait=-1\r\nsparkle=\xe3\x82\xbd\r\n"
                                    "; kept with one\r\n"
                                    "[two]\r\nfileName=b.bmp\r\n"
                                    "[gone]\r\nfileName=c.bmp\r\n"));
    // A shared, const document: the parts' sources can point at it while the same path is
    // overwritten.
    const std::shared_ptr<const TIniDocument> doc = TEDDirector::ReadSettingsDocument(path);
    ASSERT_TRUE(doc);
    TImageInfo *init = TEDDirector::ReadInit(*doc);
    TImageInfo *one = TEDDirector::ReadPart(*doc, QStringLiteral("one"));
    TImageInfo *two = TEDDirector::ReadPart(*doc, QStringLiteral("two"));
    // Only the name changes; the keys still come from the source section "one".
    one->SectionName = QStringLiteral("renamed");
    // New order: two first, then the renamed one; "gone" was deleted in the editor.
    ASSERT_TRUE(TEDDirector::SaveComposition(path, init, {doc, QStringLiteral("init")}, {two, one},
                                             {{doc, QStringLiteral("two")}, {doc, QStringLiteral("one")}}));

    // Reloaded from disk, so the check covers the bytes the save actually wrote. The comment line
    // above [init] is not kept, and backcolor=$000000 comes from the init object's colour 0.
    TIniDocument saved;
    ASSERT_TRUE(saved.Load(path));
    EXPECT_EQ(TCp932::Decode(saved.ToBytes()),
              U("[init]\r\nbackwidth=100\r\ncomment=demo\r\nbackcolor=$000000\r\n"
                "[two]\r\nfileName=b.bmp\r\nposition=0,0\r\npaintmode=0\r\ntransparent=1\r\n"
                "[renamed]\r\nfileName=a.bmp\r\nanimation=2\r\nwait=-1\r\nsparkle=\xe3\x82\xbd\r\n"
                "; kept with one\r\nposition=0,0\r\npaintmode=0\r\ntransparent=1\r\n"));
}

// Shows that each part is paired with its own source document and section. A part with an empty
// source is written only from its fields.
TEST(EDDirectorSave, SaveAsCarriesEachPartsKeysFromItsOwnSource)
{
    // Two source files merged into a new one: a renamed part with animation and unknown keys from
    // the first, a part from the second, and a part made in the editor.
    TRenderFolder folder;
    const QByteArray firstBytes = TCp932::Encode(U("[Init]\r\nbackwidth=100\r\ncomment=\xe8\x83\x8c\xe6\x99\xaf\r\n"
                                                   "smooth=1\r\n"
                                                   "[door]\r\nfileName=a.bmp\r\nanimation=3\r\nanimemove=5,-5\r\n"
                                                   "wait=250\r\nloadcache=2\r\nvisible=0\r\nodd key=\xe3\x82\xbd\r\n"))
                                      .value();
    // The tail key is appended as raw bytes after encoding, so the file's last line has no CRLF.
    // The save must add one before the keys it appends.
    const QString first = folder.WriteBytes(QStringLiteral("first.lyr1"), firstBytes + "tail=\x83\x5c");
    const QString second =
        folder.WriteText(QStringLiteral("second.lyr1"), U("[init]\r\nbackcolor=$FF0000\r\n[lamp]\r\nfileName=l.bmp\r\n"
                                                          "savecache=1\r\nsmooth=1\r\n"));
    const auto firstDoc = TEDDirector::ReadSettingsDocument(first);
    const auto secondDoc = TEDDirector::ReadSettingsDocument(second);
    ASSERT_TRUE(firstDoc && secondDoc);
    // Init comes from the first file. The second file's backcolor is never consulted, so the saved
    // colour is the init object's 0.
    TImageInfo *init = TEDDirector::ReadInit(*firstDoc);
    TImageInfo *door = TEDDirector::ReadPart(*firstDoc, QStringLiteral("door"));
    door->SectionName = U("\xe6\x89\x89"); // renamed, to a name whose CP932 trail byte is "\"
    // The source entry below names this section "LAMP", which still finds "[lamp]" because lookup
    // ignores case.
    TImageInfo *lamp = TEDDirector::ReadPart(*secondDoc, QStringLiteral("lamp"));
    // An editor-made part: no section to carry keys from, so the save writes dirtype before
    // fileName and leaves out the -1 sizes.
    TImageInfo *fresh = TImageInfo::Create();
    fresh->SectionName = QStringLiteral("fresh");
    fresh->FileName = QStringLiteral("f.bmp");
    fresh->DirType = 4;
    fresh->Layout.Width = fresh->Layout.Height = -1;
    fresh->Layout.Transparent = true;
    const QString target = folder.Path(QStringLiteral("saved.lyr1"));
    // One source per part, in the same order as the part list. The empty entry belongs to fresh.
    const QList<TEDDirector::TSectionSource> sources = {
        {secondDoc, QStringLiteral("LAMP")}, {firstDoc, QStringLiteral("door")}, {}};
    // Built in memory first (each object held once more, since both calls consume them): the bytes
    // are those the save writes.
    const std::optional<QByteArray> composed = TEDDirector::ComposeSettings(
        init->AddRef(), {firstDoc, QStringLiteral("init")}, {lamp->AddRef(), door->AddRef(), fresh->AddRef()}, sources);
    // The save takes over init and the three parts. The extra AddRef calls above let
    // ComposeSettings take its own references first.
    ASSERT_TRUE(
        TEDDirector::SaveComposition(target, init, {firstDoc, QStringLiteral("init")}, {lamp, door, fresh}, sources));

    // The file must equal the composed bytes exactly. In the saved text the init header keeps its
    // "[Init]" spelling, and keys such as "odd key" and the second file's smooth keep theirs.
    const QByteArray saved = TFileSystem::ReadFile(target).value();
    EXPECT_EQ(composed, saved);
    EXPECT_EQ(TCp932::Decode(saved),
              U("[Init]\r\nbackwidth=100\r\ncomment=\xe8\x83\x8c\xe6\x99\xaf\r\nsmooth=1\r\n"
                "backcolor=$000000\r\n"
                "[lamp]\r\nfileName=l.bmp\r\nsavecache=1\r\nsmooth=1\r\nposition=0,0\r\n"
                "paintmode=0\r\ntransparent=1\r\n"
                "[\xe6\x89\x89]\r\nfileName=a.bmp\r\nanimation=3\r\nanimemove=5,-5\r\nwait=250\r\nloadcache=2\r\n"
                "visible=0\r\nodd key=\xe3\x82\xbd\r\ntail=\xe3\x82\xbd\r\nposition=0,0\r\n"
                "paintmode=0\r\ntransparent=1\r\n"
                "[fresh]\r\ndirtype=4\r\nfileName=f.bmp\r\nposition=0,0\r\npaintmode=0\r\ntransparent=1\r\n"));
    // The sources are untouched.
    EXPECT_EQ(TFileSystem::ReadFile(first).value(), firstBytes + "tail=\x83\x5c");
}

// A name that would not read back as the section's name is refused, in words the author reads,
// and the file stays as it was.
TEST(EDDirectorSave, ANameThatCannotBeASectionIsRefusedInJapanese)
{
    TRenderFolder folder;
    const QString target = folder.WriteText(QStringLiteral("s.lyr1"), U("[init]\r\n"));
    TImageInfo *part = TImageInfo::Create();
    // The leading space is the problem here: the name would not read back as the same section.
    part->SectionName = QStringLiteral(" blank");
    QString error;
    // The init object is made inline and is consumed along with the part. {{}} gives the one part
    // an empty source, and {} gives init none.
    EXPECT_FALSE(TEDDirector::SaveComposition(target, TImageInfo::Create(), {}, {part}, {{}}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("パーツ名")) && error.contains(QStringLiteral(" blank")))
        << error.toStdString();
    // The refused save leaves the target's bytes exactly as they were.
    EXPECT_EQ(TFileSystem::ReadFile(target).value(), QByteArray("[init]\r\n"));
}

TEST(EDDirectorFiles, BaseFolderCommentAndDepth)
{
    TRenderFolder folder;
    const QString file = folder.WriteText(QStringLiteral("s/a/b/x.lyr1"), U("[init]\r\ndirdepth=2\r\ncomment=hi\r\n"));
    // dirdepth=2 climbs two folders from the file's folder s/a/b: first to s/a, then to s.
    EXPECT_EQ(TEDDirector::ResolveBaseDir(file), folder.Path(QStringLiteral("s")));
    EXPECT_EQ(TEDDirector::ReadComment(file), QStringLiteral("hi"));
    // A file that does not exist has no dirdepth, so its own folder is the base.
    EXPECT_EQ(TEDDirector::ResolveBaseDir(folder.Path(QStringLiteral("s/none.lyr1"))),
              folder.Path(QStringLiteral("s")));
    // A missing file gives an empty comment rather than failing.
    EXPECT_TRUE(TEDDirector::ReadComment(folder.Path(QStringLiteral("none.lyr1"))).isEmpty());

    struct Case {
        const char *folder;
        int depth;
    };
    // Depth is how many folders the first path lies below the scenario folder. Drive letters and
    // folder names compare without regard to case. A path on another drive, outside the folder, or
    // in another path style gives 0.
    for (const Case &c : {Case{"C:\\scen", 0}, Case{"C:\\scen\\a", 1}, Case{"c:\\SCEN\\a\\b", 2}, Case{"C:\\other", 0},
                          Case{"D:\\scen\\a", 0}, Case{"/home/u/scen/x", 0}}) {
        EXPECT_EQ(TEDDirector::SettingsDepth(U(c.folder), QStringLiteral("C:\\scen")), c.depth) << c.folder;
    }
    // Forward-slash paths count the same way: x/y is two folders below scen.
    EXPECT_EQ(TEDDirector::SettingsDepth(QStringLiteral("/home/u/scen/x/y"), QStringLiteral("/home/u/scen")), 2);
    // The scenario folder spelled another way than the settings file's folder.
    EXPECT_EQ(TEDDirector::SettingsDepth(folder.Path(QStringLiteral("s/a/b")), folder.Path(QStringLiteral("s/"))), 2);
    // A backslash-joined path with a capital "S" still matches "s" and counts one level.
    EXPECT_EQ(TEDDirector::SettingsDepth(folder.Root() + QStringLiteral("\\S\\a"), folder.Path(QStringLiteral("s"))),
              1);
}

// Shows that ApplyPartEffects turns both the picture and the layout sizes, skips a filter above
// 127, and picks the transparent key colour from the turned picture.
TEST(EDDirectorEffects, PartPipelineTurnsTheLayoutAndTakesTheKeyLast)
{
    TBitmap picture(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture.ScanLine(y)[x] = 0x00FF0000;
    // The one blue pixel makes the picture's corners differ, so which pixel is top-left depends on
    // the turn.
    picture.ScanLine(1)[0] = 0x000000FF; // bottom-left blue
    TImageInfo *info = TImageInfo::Create();
    info->Turn = 2;
    info->Layout.Width = 40;
    info->Layout.Height = 20;
    info->Filter = 200; // above 127: does nothing
    // ApplyPartEffects releases the object it is given, so an extra reference keeps it alive for
    // the checks. The count drops back to 0, and the final Release destroys it.
    info->AddRef();
    TEDDirector::ApplyPartEffects(info, picture);
    // Turn 2 swaps 40 by 20 to 20 by 40, as the 4 by 2 picture becomes 2 by 4.
    EXPECT_EQ(info->Layout.Width, 20);
    EXPECT_EQ(info->Layout.Height, 40);
    EXPECT_EQ(info->RefCount, 0);
    info->Release();
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Height(), 4);
    // The key is read from the top-left pixel after turning, not before.
    EXPECT_EQ(picture.TransparentColor(), picture.Pixel(0, 0));
}
