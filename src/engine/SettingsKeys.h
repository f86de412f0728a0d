#pragma once
// The names of every key of a composition settings file (.lyr1), in one place. Names match without
// regard to letter case; the spellings here are the ones the writer uses, so a rewritten key takes
// this spelling (a hand-written "colorexchange" becomes "colorExchange").

#include <QStringView>

namespace SettingsKey {

// Section names.
inline constexpr QStringView Init = u"init";

// [init] only.
inline constexpr QStringView DirDepth = u"dirdepth";
inline constexpr QStringView BackWidth = u"backwidth";
inline constexpr QStringView BackHeight = u"backheight";
inline constexpr QStringView BackColor = u"backcolor";
inline constexpr QStringView Comment = u"comment";

// Cells only.
inline constexpr QStringView Width = u"width";
inline constexpr QStringView Height = u"height";
inline constexpr QStringView Color = u"color";
inline constexpr QStringView Position = u"position";
inline constexpr QStringView SaveCache = u"savecache";
inline constexpr QStringView Visible = u"visible";
inline constexpr QStringView FlagName = u"flagName";

// Both.
inline constexpr QStringView FileName = u"fileName";
inline constexpr QStringView DirType = u"dirtype";
inline constexpr QStringView LoadCache = u"loadcache";
inline constexpr QStringView Clip = u"clip";
inline constexpr QStringView Smooth = u"smooth";
inline constexpr QStringView Transparent = u"transparent";
inline constexpr QStringView Filter = u"filter";
inline constexpr QStringView ColorMap = u"colorMap";
inline constexpr QStringView ColorExchange = u"colorExchange";
inline constexpr QStringView Flip = u"flip";
inline constexpr QStringView Mirror = u"mirror";
inline constexpr QStringView Noise = u"noise";
inline constexpr QStringView NoisePoint = u"noisepoint";
inline constexpr QStringView Turn = u"turn";
inline constexpr QStringView Mask = u"mask";
inline constexpr QStringView Alpha = u"alpha";
inline constexpr QStringView PaintMode = u"paintmode";

// Animation steps.
inline constexpr QStringView Animation = u"animation";
inline constexpr QStringView Wait = u"wait";
inline constexpr QStringView AnimeMove = u"animemove";
inline constexpr QStringView AnimePosition = u"animeposition";
inline constexpr QStringView AnimeSpeed = u"animespeed";
inline constexpr QStringView AnimeClip = u"animeclip";

} // namespace SettingsKey
