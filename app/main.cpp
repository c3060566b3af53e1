#include "aplicacion/VentanaPrincipal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavorline Dravelin"));
    QApplication::setOrganizationName(QStringLiteral("Tavorline"));

    VentanaPrincipal ventana;
    ventana.show();
    return QApplication::exec();
}
