/*
 * Gives the codecs a file's bytes as FBytes: a view of its mapping or, when mapping fails, of a
 * full read into FCopy.
 */
#include "pixels/PictureFile.h"

bool TPictureFile::Open(const QString &nativePath, QString *error)
{
    FFile.setFileName(nativePath);
    if (!FFile.open(QIODevice::ReadOnly)) {
        if (error)
            *error = FFile.errorString();
        return false;
    }
    // An empty file skips mapping; readAll then yields empty bytes.
    if (const uchar *mapped = FFile.size() > 0 ? FFile.map(0, FFile.size()) : nullptr) {
        FBytes = QByteArrayView(mapped, FFile.size());
        return true;
    }
    FCopy = FFile.readAll();
    if (FFile.error() != QFileDevice::NoError) {
        if (error)
            *error = FFile.errorString();
        return false;
    }
    FBytes = FCopy;
    return true;
}
