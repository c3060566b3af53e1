#pragma once

#include <QPoint>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// The pointer's way to `hasta` over `ventana` during a system drag, which runs its own loop once
// the press and the first move have started it. The pointer moves there again every tenth of a
// second until `llegado` holds: on a loaded machine one move can reach the display before the
// drag has taken the pointer, and the drag then never hears of it.
inline void llevarArrastre(QWidget &ventana, QPoint hasta, std::function<bool()> llegado)
{
    auto *paso = new QTimer(&ventana);
    paso->setInterval(100);
    QObject::connect(
        paso, &QTimer::timeout, &ventana,
        [paso, v = QPointer<QWidget>(&ventana), hasta, llegado, impar = false]() mutable {
            if (!v || llegado()) {
                paso->deleteLater();
                return;
            }
            // A pixel either way, so each step is a real motion.
            impar = !impar;
            QTest::mouseMove(v, hasta + QPoint(impar ? 1 : 0, 0));
        });
    paso->start();
}
