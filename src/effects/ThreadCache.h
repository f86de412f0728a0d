#pragma once
// Caches of Qt text objects (fonts, the smooth drawing's scratch image), one per thread. Qt's font
// engines belong to the thread that loaded them (Qt keeps a font cache per thread), so a font
// resolved on one thread is never drawn with on another. The application thread's cache is
// emptied by a post routine while the application object still exists and is itself never
// destroyed (at static destruction time the application may be long gone); another thread's cache
// ends with its thread.

#include <QCoreApplication>
#include <QThread>

// True on the application object's thread, or while there is no application object.
inline bool OnApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

template <class T> T &ThreadCache()
{
    if (OnApplicationThread()) {
        static auto *application = new T;
        return *application;
    }
    thread_local T own;
    return own;
}
