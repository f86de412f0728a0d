#pragma once
// The demo's compositions, for the benchmarks that draw each of them.

#include <QDirIterator>
#include <QStringList>

// Every composition of the demo's scenarios, sorted.
inline QStringList DemoCompositions()
{
    QDirIterator it(QStringLiteral(QM_DEMO_DIR "/Scenario"), {QStringLiteral("*.lyr1")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList demos;
    while (it.hasNext())
        demos.append(it.next());
    demos.sort();
    return demos;
}
