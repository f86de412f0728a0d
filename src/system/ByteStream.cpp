/*
 * TByteReader walks a view with a position. Every read goes through Take, which checks bounds and
 * sets the failure flag that stops all later reads. The typed reads build little-endian values
 * from the taken bytes. TByteWriter appends in the same byte order to a QByteArray it owns.
 */
#include "system/ByteStream.h"

const char *TByteReader::Take(qint64 count)
{
    // Comparing count with size minus FPos, rather than FPos plus count, cannot overflow for a
    // huge count.
    if (FFailed || count < 0 || count > FBytes.size() - FPos) {
        FFailed = true;
        return nullptr;
    }
    const char *data = FBytes.data() + FPos;
    FPos += count;
    return data;
}

bool TByteReader::ReadByte(std::uint8_t &value)
{
    const char *data = Take(1);
    if (!data)
        return false;
    value = static_cast<std::uint8_t>(data[0]);
    return true;
}

bool TByteReader::ReadUInt32(std::uint32_t &value)
{
    const char *data = Take(4);
    if (!data)
        return false;
    // Reading as unsigned char stops bytes above 0x7F from sign-extending into the upper bits.
    const auto *b = reinterpret_cast<const unsigned char *>(data);
    value = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return true;
}

bool TByteReader::ReadInt32(std::int32_t &value)
{
    std::uint32_t raw = 0;
    if (!ReadUInt32(raw))
        return false;
    value = static_cast<std::int32_t>(raw);
    return true;
}

bool TByteReader::ReadBytes(qint64 count, QByteArrayView &bytes)
{
    const char *data = Take(count);
    if (!data)
        return false;
    // The view points into the reader's bytes and is valid only while they are.
    bytes = QByteArrayView(data, count);
    return true;
}

bool TByteReader::Skip(qint64 count)
{
    return Take(count) != nullptr;
}

bool TByteReader::CanHold(std::uint64_t count, qint64 minItemSize) const
{
    if (FFailed || minItemSize < 0)
        return false;
    if (count == 0 || minItemSize == 0)
        return true;
    // Dividing what is left, rather than multiplying count, avoids overflow. With 10 bytes left
    // and minItemSize 4, two items fit and a count of 3 fails.
    return count <= static_cast<std::uint64_t>(Remaining() / minItemSize);
}

void TByteWriter::WriteUInt32(std::uint32_t value)
{
    // Least significant byte first: 0x11223344 is written as 44 33 22 11.
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    FBytes.append(bytes, 4);
}
