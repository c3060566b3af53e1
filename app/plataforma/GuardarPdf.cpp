/*
 * Turns finished bytes into a file on disk: the type picks the panel's filter and suffix, the
 * desktop asks for a path, and the write's outcome decides whether an alert appears.
 */
#include "GuardarPdf.h"

#include <QCoreApplication>

namespace GuardarPdf {

Escritorio::Pedido pedido(const QString &nombre, Tipo tipo)
{
    Escritorio::Pedido panel;
    panel.nombre = nombre;
    if (tipo == Tipo::csv) {
        panel.filtro
            = QCoreApplication::translate("GuardarPdf", "Valores separados por comas (*.csv)");
        panel.sufijo = QStringLiteral("csv");
    } else {
        panel.filtro = QCoreApplication::translate("GuardarPdf", "Documento PDF (*.pdf)");
        panel.sufijo = QStringLiteral("pdf");
    }
    return panel;
}

void guardar(const QByteArray &bytes, const QString &nombre, Tipo tipo)
{
    Escritorio &escritorio = Escritorio::actual();
    const std::optional<QString> ruta = escritorio.elegirDestino(pedido(nombre, tipo));
    // A missing path and an empty one both end here, with nothing written and no alert.
    if (!ruta || ruta->isEmpty())
        return;
    // The optional is inverted: a value is the reason for failure, none means success.
    const std::optional<QString> fallo = escritorio.guardar(*ruta, bytes);
    if (!fallo)
        return;
    escritorio.alertar(QCoreApplication::translate("GuardarPdf", "No se pudo exportar")
                       + QStringLiteral(": ") + *fallo);
}

} // namespace GuardarPdf
