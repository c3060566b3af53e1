#include "ArchivoGuion.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "plataforma/Avisos.h"
#include "plataforma/Escritorio.h"
#include "sesion/SesionGuion.h"

#include "comun/Error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

namespace {

const QString prefijoLocal = QStringLiteral("archivo:");

QString tr(const char *texto)
{
    return QCoreApplication::translate("ArchivoGuion", texto);
}

// The action button first, "Cancelar" second; true only for the action button.
bool confirmar(const QString &titulo, const QString &mensaje, const QString &boton)
{
    return Escritorio::actual().confirmar(titulo, mensaje, boton);
}

// A file operation's failure, in the system's own words and nothing else.
void alertar(const QString &descripcion)
{
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::advertencia;
    alerta.texto = descripcion;
    Escritorio::actual().avisar(alerta);
}

// One existing file with the extension, or nothing when the user cancels. An empty folder leaves
// the panel where the platform opens it.
std::optional<QString> elegirArchivo(const QString &extension, const QString &carpeta = {})
{
    Escritorio::Pedido pedido;
    pedido.filtro = QStringLiteral("*.") + extension;
    pedido.carpeta = carpeta;
    return Escritorio::actual().elegirArchivo(pedido);
}

// Whether some line shows a visible character: only then is there content to lose.
bool tieneContenido(const SesionGuion &sesion)
{
    for (const Renglon &renglon : sesion.renglones()) {
        if (!renglon.texto().trimmed().isEmpty())
            return true;
    }
    return false;
}

bool confirmarReemplazo(const SesionGuion &sesion)
{
    if (!tieneContenido(sesion))
        return true;
    return confirmar(QCoreApplication::translate("ArchivoGuion", "¿Importar un archivo?"),
                     QCoreApplication::translate(
                         "ArchivoGuion",
                         "Reemplaza TODO el contenido actual del guion — se perderá si no lo "
                         "exportaste antes."),
                     QCoreApplication::translate("ArchivoGuion", "Importar"));
}

void recargarBiblioteca()
{
    // Detached: the library reloads on its own, whatever happens to the window meanwhile.
    Biblioteca::shared().cargar();
}

QCoro::Task<> importar(QPointer<SesionGuion> sesion, QString formato, QString ruta)
{
    if (!sesion)
        co_return;
    if (formato == u"pdf")
        co_await sesion->importarPdf(ruta);
    else
        co_await sesion->importar(formato, ruta);
}

void importarFormato(const QString &formato, SesionGuion &sesion)
{
    QPointer<SesionGuion> yo(&sesion);
    if (!confirmarReemplazo(sesion))
        return;
    const std::optional<QString> ruta = elegirArchivo(formato);
    if (ruta && yo)
        importar(yo, formato, *ruta);
}

void importarPdf(SesionGuion &sesion)
{
    QPointer<SesionGuion> yo(&sesion);
    if (!confirmar(QCoreApplication::translate("ArchivoGuion", "Importar un PDF"),
                   QCoreApplication::translate(
                       "ArchivoGuion",
                       "Por favor ten en mente que al importar un archivo .PDF pueden existir "
                       "errores en el formato. Considera en su lugar importar un .guion, .fdx o "
                       ".fountain para obtener mejores resultados."),
                   QCoreApplication::translate("ArchivoGuion", "Continuar")))
        return;
    if (!yo || !confirmarReemplazo(sesion))
        return;
    const std::optional<QString> ruta = elegirArchivo(QStringLiteral("pdf"));
    if (ruta && yo)
        importar(yo, QStringLiteral("pdf"), *ruta);
}

// A local script gives its window to another ".guion" file: nothing is imported or copied.
void abrirOtro(SesionGuion &sesion)
{
    QPointer<SesionGuion> yo(&sesion);
    const std::optional<QString> ruta
        = elegirArchivo(QStringLiteral("guion"), GuardadoLocal::carpeta());
    if (!ruta || !yo || !sesion.alDejar())
        return;
    sesion.cerrar();
    Navegacion::shared().setGuion(prefijoLocal + *ruta);
}

void duplicarLocal(SesionGuion &sesion)
{
    // The copy is made from the file, and opening it leaves this script: both need the file to
    // hold every change.
    if (!sesion.alDejar())
        return;
    try {
        const QString copia = GuardadoLocal::duplicar(sesion.codigo().mid(prefijoLocal.size()));
        Navegacion::shared().setGuion(copia);
    } catch (const Error &error) {
        alertar(error.descripcion());
    }
    recargarBiblioteca();
}

QCoro::Task<> duplicarNube(QPointer<SesionGuion> sesion)
{
    const std::optional<QString> copia = co_await sesion->duplicar();
    if (!copia)
        co_return;
    Navegacion::shared().setGuion(*copia);
    co_await Biblioteca::shared().cargar();
}

void papeleraLocal(SesionGuion &sesion)
{
    if (!confirmar(QCoreApplication::translate("ArchivoGuion", "¿Mandar este guion a la papelera?"),
                   QCoreApplication::translate(
                       "ArchivoGuion", "Podrás recuperarlo desde la papelera durante 30 días."),
                   QCoreApplication::translate("ArchivoGuion", "Mandar a la papelera")))
        return;
    // The trash gets the file as it stands: every change must be in it first. When it cannot be,
    // the script stays where it is, open, and the alert has said why.
    if (!sesion.alDejar())
        return;
    const QString codigo = sesion.codigo();
    sesion.cerrar();
    try {
        GuardadoLocal::aLaPapelera(codigo.mid(prefijoLocal.size()));
    } catch (const Error &error) {
        alertar(error.descripcion());
        // The session is closed and the file stayed where it was: the window opens it again
        // rather than leave the user typing into a session that keeps nothing.
        Navegacion &navegacion = Navegacion::shared();
        navegacion.setGuion(std::nullopt);
        navegacion.setGuion(codigo);
        return;
    }
    Navegacion::shared().setGuion(std::nullopt);
    recargarBiblioteca();
}

QCoro::Task<> papeleraNube(QPointer<SesionGuion> sesion)
{
    // Once the service has the script in its trash it is gone from this window: a script whose
    // changes could not be kept here stays open, and the service is not asked.
    if (!sesion->alDejar())
        co_return;
    const bool hecho = co_await sesion->mandarAPapelera();
    if (!hecho)
        co_return;
    Navegacion::shared().setGuion(std::nullopt);
    co_await Biblioteca::shared().cargar();
}

QCoro::Task<> renombrar(QPointer<SesionGuion> sesion, QString nombre)
{
    // The session reports its own failures; the result has nothing more to tell here.
    if (sesion)
        co_await sesion->renombrar(nombre);
}

QCoro::Task<> quitarDeCompartidos(QPointer<SesionGuion> sesion)
{
    const std::optional<AvisoCompartido> aviso = co_await sesion->avisoQuitarDeCompartidos();
    if (!aviso || !sesion)
        co_return;
    if (!confirmar(aviso->titulo, aviso->mensaje,
                   QCoreApplication::translate("ArchivoGuion", "Quitar"))
        || !sesion)
        co_return;
    // As with the trash: the script leaves this window once the service lets it go.
    if (!sesion->alDejar())
        co_return;
    const bool hecho = co_await sesion->quitarDeCompartidos();
    if (!hecho)
        co_return;
    Navegacion::shared().setGuion(std::nullopt);
    co_await Biblioteca::shared().cargar();
}

} // namespace

namespace ArchivoGuion {

void ejecutar(const QString &accion, SesionGuion &sesion)
{
    const bool local = sesion.esLocal();
    if (accion == u"guion") {
        if (local)
            abrirOtro(sesion);
        else
            importarFormato(accion, sesion);
    } else if (accion == u"fdx" || accion == u"fountain") {
        importarFormato(accion, sesion);
    } else if (accion == u"pdf") {
        importarPdf(sesion);
    } else if (accion == u"duplicar") {
        if (local)
            duplicarLocal(sesion);
        else
            duplicarNube(&sesion);
    } else if (accion == u"papelera") {
        if (local) {
            papeleraLocal(sesion);
        } else if (confirmar(tr("¿Mandar este guion a la papelera?"),
                             tr("Podrás recuperarlo desde ahí durante 30 días."),
                             tr("Mandar a la papelera"))) {
            papeleraNube(&sesion);
        }
    } else if (accion == u"renombrar") {
        QPointer<SesionGuion> yo(&sesion);
        const std::optional<QString> nombre
            = Escritorio::actual().pedirTexto(tr("Nombre del guion"), sesion.titulo());
        if (nombre && yo)
            renombrar(yo, *nombre);
    } else if (accion == u"compartidos") {
        quitarDeCompartidos(&sesion);
    }
}

} // namespace ArchivoGuion
