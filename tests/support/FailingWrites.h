#pragma once
// Real failures for tests, made by the system rather than by a stand-in inside the code under test.
//
// TFailingFolder: a folder where, once Fail() is called, every write fails partway:
//   - FullDisk: a small tmpfs mounted on a temporary folder, then filled (ENOSPC). Mounting needs
//     root; where it is refused, Ready() is false and the test skips that variant.
//   - SizeLimit: any temporary folder, while this process may not grow a file past a few bytes
//     (RLIMIT_FSIZE with SIGXFSZ ignored, EFBIG). Anyone may set it, so it always runs.
// TAddressSpaceLimit: caps this process's address space a little above what it uses now, so that
//   a large picture cannot be had while small allocations still succeed.
//
// Both limits apply to the whole test process while they live: keep their scope to the one action.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#if defined(__linux__)
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

class TFailingFolder {
public:
    enum TKind { FullDisk, SizeLimit };

    explicit TFailingFolder(TKind kind) : FKind(kind)
    {
        if (kind == FullDisk) {
            const QByteArray path = QFile::encodeName(FDir.path());
            FMounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=4m") == 0;
        }
    }
    ~TFailingFolder()
    {
        Heal();
        if (FMounted)
            ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
    }
    TFailingFolder(const TFailingFolder &) = delete;
    TFailingFolder &operator=(const TFailingFolder &) = delete;

    // Both kinds, for a parameterised test, named in its output (".../FullDisk", ".../SizeLimit").
    static auto All() { return ::testing::Values(FullDisk, SizeLimit); }
    static std::string ParamName(const ::testing::TestParamInfo<TKind> &info)
    {
        return info.param == FullDisk ? "FullDisk" : "SizeLimit";
    }
    bool Ready() const { return FKind == SizeLimit || FMounted; }
    QString Path() const { return FDir.path(); }
    QString FilePath(const QString &name) const { return FDir.filePath(name); }
    // The files in the folder, hidden ones (save files half written) included, but not the filler.
    QStringList Files() const
    {
        QStringList files = QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("filler"));
        return files;
    }
    // The reason the programs give for the failure, in the authors' words.
    QString Reason() const
    {
        return FKind == FullDisk ? QStringLiteral("ディスクの空き容量が足りません")
                                 : QStringLiteral("ファイルが大きさの上限を超えます");
    }

    // From now on a write of more than a few bytes fails.
    void Fail()
    {
        if (FKind == FullDisk) {
            // Page by page, then byte by byte: not even a new file's first page is left.
            const int fd = ::open(QFile::encodeName(FDir.filePath(QStringLiteral("filler"))).constData(),
                                  O_WRONLY | O_CREAT | O_APPEND, 0600);
            static const std::string page(4096, 'f');
            while (::write(fd, page.data(), page.size()) > 0) {
            }
            while (::write(fd, page.data(), 1) > 0) {
            }
            ::close(fd);
            return;
        }
        if (FLimited)
            return;
        FPreviousSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        rlimit limit = FSaved;
        limit.rlim_cur = 16;
        FLimited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Writes succeed again (the limit goes; a full disk stays full until it is unmounted).
    void Heal()
    {
        if (!FLimited)
            return;
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FPreviousSignal);
        FLimited = false;
    }

private:
    TKind FKind;
    QTemporaryDir FDir;
    bool FMounted = false;
    bool FLimited = false;
    rlimit FSaved{};
    void (*FPreviousSignal)(int) = SIG_DFL;
};

class TAddressSpaceLimit {
public:
    explicit TAddressSpaceLimit(std::int64_t headroomBytes)
    {
        ::getrlimit(RLIMIT_AS, &FSaved);
        long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit limit = FSaved;
        limit.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(headroomBytes);
        FSet = pages > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~TAddressSpaceLimit()
    {
        if (FSet)
            ::setrlimit(RLIMIT_AS, &FSaved);
    }
    TAddressSpaceLimit(const TAddressSpaceLimit &) = delete;
    TAddressSpaceLimit &operator=(const TAddressSpaceLimit &) = delete;

    bool Set() const { return FSet; }

private:
    rlimit FSaved{};
    bool FSet = false;
};
#endif
