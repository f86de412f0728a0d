#pragma once
// Binary blocks written out in tests: hexadecimal text (spaces allowed) and 32-bit little-endian
// integers.

#include "system/ByteStream.h"

#include <QByteArray>

#include <cstdint>

inline QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

inline QByteArray Int32(std::int32_t value)
{
    TByteWriter out;
    out.WriteInt32(value);
    return out.Bytes();
}
