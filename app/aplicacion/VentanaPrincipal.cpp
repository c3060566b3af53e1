#include "VentanaPrincipal.h"

VentanaPrincipal::VentanaPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("principal"));
    setWindowTitle(QStringLiteral("Tavorline Dravelin"));
    resize(1180, 820);
}
