/*
 * Picks a destination through the platform layer and writes an export there. guardar() settles its
 * questions first (the forensic mark, whole script or script only, the destination) and only then
 * asks the session for the bytes, while guardarBytes() receives bytes already made. Both go
 * through elegir() and escribir(). Failures end in alertarFallo(); backing out of a dialog ends
 * without a message.
 */
#include "Exportar.h"

#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Exportar {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("Exportar", texto);
}

QWidget *ventanaDe(const VentanaEditor &control)
{
    return control.vista ? control.vista->window() : nullptr;
}

// The dialog filter for the name's extension, in the app's language: the system's own file type
// names come in the system's language, not the one chosen here. Empty for a name without an
// extension, so the panel then takes any name.
QString filtroPara(const QString &nombre)
{
    // suffix() takes only what follows the last dot: "Guion.v2.PDF" gives "pdf".
    const QString extension = QFileInfo(nombre).suffix().toLower();
    if (extension.isEmpty())
        return {};
    if (extension == u"pdf")
        return tr("Documento PDF (*.pdf)");
    // arg() fills both marks at once, so "fdx" gives "Archivo .fdx (*.fdx)" before translation.
    return tr("Archivo .%1 (*.%1)").arg(extension);
}

std::optional<QString> elegir(VentanaEditor &control, const QString &nombre)
{
    Escritorio::Pedido pedido;
    pedido.nombre = nombre;
    pedido.filtro = filtroPara(nombre);
    pedido.padre = ventanaDe(control);
    return Escritorio::actual().elegirDestino(pedido);
}

// Whole or not at all: a failure leaves the earlier file.
bool escribir(const QString &ruta, const QByteArray &bytes)
{
    // A filled optional is the reason of a failure; an empty one means the bytes were written.
    if (const std::optional<QString> fallo = Escritorio::actual().guardar(ruta, bytes)) {
        alertarFallo(*fallo);
        return false;
    }
    return true;
}

} // namespace

void alertarFallo(const QString &motivo)
{
    Escritorio::actual().alertar(tr("No se pudo exportar") + QStringLiteral(": ") + motivo);
}

bool guardarBytes(VentanaEditor &control, const QString &nombre, const QByteArray &bytes)
{
    const std::optional<QString> ruta = elegir(control, nombre);
    if (!ruta || ruta->isEmpty())
        return false;
    return escribir(*ruta, bytes);
}

void guardar(SesionGuion &sesion, VentanaEditor &control, const QString &formato)
{
    if (sesion.soloPdfPorMarca()) {
        Escritorio::actual().alertar(
            tr("Este guion lleva una marca de agua forense: sólo se exporta en PDF, "
               "con conexión a internet."));
        return;
    }
    bool completo = true;
    if (formato == u"guion" && sesion.tieneCatalogo()) {
        const int eleccion
            = Escritorio::actual().preguntar(tr("¿Qué quieres exportar?"), QString(),
                                             {tr("Completo"), tr("Sólo el guion"), tr("Cancelar")});
        // The answer is the button's position: 0 whole, 1 script only. Any other value stops here.
        if (eleccion != 0 && eleccion != 1)
            return;
        completo = eleccion == 0;
    }
    const QString nombre = sesion.nombreArchivo() + u'.' + formato;
    const std::optional<QString> ruta = elegir(control, nombre);
    if (!ruta || ruta->isEmpty())
        return;
    QByteArray bytes;
    // The bytes are made before the chosen file is touched, so an exception here leaves it alone.
    try {
        bytes = sesion.exportar(formato, completo);
    } catch (const Error &error) {
        alertarFallo(error.descripcion());
        return;
    } catch (const std::exception &error) {
        alertarFallo(QString::fromUtf8(error.what()));
        return;
    }
    escribir(*ruta, bytes);
}

} // namespace Exportar
