#pragma once
// An in-process clipboard for tests and tools without a window system. Put adds a format beside
// the others, as another program that offers several formats at once would.

#include "system/Clipboard.h"

#include <QMap>

class TMemoryClipboard final : public IClipboardBytes {
public:
    bool SetBytes(const QString &format, const QByteArray &bytes) override
    {
        FBlocks.clear();
        FBlocks.insert(format, bytes);
        return true;
    }

    std::optional<QByteArray> Bytes(const QString &format) const override
    {
        const auto it = FBlocks.constFind(format);
        if (it == FBlocks.cend())
            return std::nullopt;
        return *it;
    }

    QStringList Formats() const override { return FBlocks.keys(); }

    void Put(const QString &format, const QByteArray &bytes) { FBlocks.insert(format, bytes); }
    void Clear() { FBlocks.clear(); }

private:
    QMap<QString, QByteArray> FBlocks;
};
