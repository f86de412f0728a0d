#pragma once
// The bytes of a picture file for the codecs: mapped when the system allows (no copy of a large
// picture), read otherwise. Valid while the object lives.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

class TPictureFile {
public:
    bool Open(const QString &nativePath, QString *error);
    QByteArrayView Bytes() const { return FBytes; }

private:
    QFile FFile;
    QByteArray FCopy;
    QByteArrayView FBytes;
};
