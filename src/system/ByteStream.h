#pragma once
// Little-endian binary records from outside the programs (clipboard blocks of the scenario editor,
// the engine's Summary.wsm). The reader never reads past the end of its bytes: a read that does not
// fit fails and leaves the reader failed, so every later read fails too and a parser may check once
// at the end. Counts read from the data are checked with CanHold before anything is allocated.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

class TByteReader {
public:
    explicit TByteReader(QByteArrayView bytes) : FBytes(bytes) {}

    bool ReadByte(std::uint8_t &value);
    bool ReadInt32(std::int32_t &value);
    bool ReadUInt32(std::uint32_t &value);
    // The next `count` bytes as a view into the reader's bytes; fails for a negative count.
    bool ReadBytes(qint64 count, QByteArrayView &bytes);
    bool Skip(qint64 count);

    // True when `count` items of at least `minItemSize` bytes each fit in what is left. A failed
    // reader holds nothing.
    bool CanHold(std::uint64_t count, qint64 minItemSize) const;

    qint64 Position() const { return FPos; }
    qint64 Remaining() const { return FFailed ? 0 : FBytes.size() - FPos; }
    bool Failed() const { return FFailed; }

private:
    const char *Take(qint64 count);

    QByteArrayView FBytes;
    qint64 FPos = 0;
    bool FFailed = false;
};

class TByteWriter {
public:
    void WriteByte(std::uint8_t value) { FBytes.append(static_cast<char>(value)); }
    void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }
    void WriteUInt32(std::uint32_t value);
    void WriteBytes(QByteArrayView bytes) { FBytes.append(bytes); }

    const QByteArray &Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};
