#include "Comandos.h"

#include "almacen/AvisoSinCuenta.h"
#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "comun/Error.h"
#include "lectores/Importable.h"
#include "lectores/LectorGuion.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSettings>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {
Q_LOGGING_CATEGORY(registro, "dravelin.comandos")
}

// QStringLiteral inside a coroutine trips g++ 12; the literal operator does not.
using namespace Qt::StringLiterals;

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("Comandos", texto);
}

// Not modal: the alert ends a task that may have started from a menu that is already closed.
void alertar(const QString &mensaje)
{
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::advertencia;
    alerta.titulo = QStringLiteral("Tavorline Dravelin");
    alerta.texto = mensaje;
    alerta.objeto = QStringLiteral("alertaAbrirArchivo");
    alerta.modalidad = Qt::WindowModal;
    Escritorio::actual().abrirAviso(alerta);
}

QString descripcion(const std::exception &fallo)
{
    if (const auto *propio = dynamic_cast<const Error *>(&fallo))
        return propio->descripcion();
    return QString::fromUtf8(fallo.what());
}

// A pattern that matches the extension in any letter case ("ACTO 1.FDX" is offered too): the
// desktop's file names are case-sensitive and its open panel compares them as they are.
QString patronSinMayusculas(const QString &formato)
{
    QString patron = QStringLiteral("*.");
    for (const QChar letra : formato)
        patron += u'[' + letra.toLower() + letra.toUpper() + u']';
    return patron;
}

std::optional<QString> panelDelEscritorio(const QString &formato)
{
    Escritorio::Pedido pedido;
    pedido.titulo = QCoreApplication::translate("Comandos", "Abrir");
    pedido.filtro = QCoreApplication::translate("Comandos", "Archivo .%1 (%2)")
                        .arg(formato, patronSinMayusculas(formato));
    // The panel shows the filter's name: its pattern, one bracket per letter, is unreadable.
    pedido.filtroSinPatrones = true;
    return Escritorio::actual().elegirArchivo(pedido);
}

// Importing a PDF guesses the format from the page: the user is told before choosing.
bool aceptaAvisoPdf()
{
    return Escritorio::actual().confirmar(
        QCoreApplication::translate("Comandos", "Importar un PDF"),
        QCoreApplication::translate(
            "Comandos",
            "Por favor ten en mente que al importar un archivo .PDF pueden existir errores en el "
            "formato. Considera en su lugar importar un .guion, .fdx o .fountain para obtener "
            "mejores resultados."),
        QCoreApplication::translate("Comandos", "Continuar"));
}

// Why the file cannot be imported as `formato`, or nothing when it can. Read on a pool thread:
// the readers run through the whole file.
QCoro::Task<std::optional<QString>> motivoParaNoImportar(QString formato, QString ruta)
{
    QFuture<std::optional<QString>> futuro
        = QtConcurrent::run([formato, ruta]() -> std::optional<QString> {
              const QString nombre = QFileInfo(ruta).fileName();
              QFile archivo(ruta);
              if (!archivo.open(QIODevice::ReadOnly))
                  return QCoreApplication::translate("Comandos", "No se pudo leer «%1»: %2")
                      .arg(nombre, archivo.errorString());
              const QByteArray bytes = archivo.readAll();
              try {
                  Importable::comprobar(nombre, formato, bytes);
              } catch (const Error &fallo) {
                  return fallo.descripcion();
              } catch (const std::exception &fallo) {
                  // One too large to hold, for instance.
                  return QCoreApplication::translate("Comandos", "No se pudo importar «%1»: %2")
                      .arg(nombre, QString::fromUtf8(fallo.what()));
              }
              return std::nullopt;
          });
    co_return co_await futuro;
}

// Why the ".guion" file cannot be opened, or nothing when it can. Read on a pool thread, as the
// window will read it again: a file that fails here would fail there, after the open script
// had already given way to it.
QCoro::Task<std::optional<QString>> motivoParaNoAbrir(QString ruta)
{
    QFuture<std::optional<QString>> futuro = QtConcurrent::run([ruta]() -> std::optional<QString> {
        const QString nombre = QFileInfo(ruta).fileName();
        const auto noSePudo = [&nombre](const QString &porque) {
            return QCoreApplication::translate("Comandos", "No se pudo abrir «%1»: %2")
                .arg(nombre, porque);
        };
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly))
            return noSePudo(archivo.errorString());
        try {
            LectorGuion::leer(archivo.readAll());
        } catch (const Error &fallo) {
            return noSePudo(fallo.descripcion());
        } catch (const std::exception &fallo) {
            return noSePudo(QString::fromUtf8(fallo.what()));
        }
        return std::nullopt;
    });
    co_return co_await futuro;
}

QJsonObject cambioDeTitulo(const QString &titulo)
{
    return QJsonObject {{QStringLiteral("titulo"), titulo}};
}

double pasoDeZoom(double zoom, double centesimas)
{
    const double resultado = std::round(zoom * 100 + centesimas) / 100;
    return std::clamp(resultado, Comandos::zoomMinimo, Comandos::zoomMaximo);
}

} // namespace

namespace Comandos {

bool formatoConocido(const QString &formato)
{
    return formato == u"guion" || formato == u"fdx" || formato == u"fountain" || formato == u"pdf";
}

void abrirArchivo(const QString &formato, const AbrirVentana &abrirVentana)
{
    if (!formatoConocido(formato))
        return;
    if (formato == u"pdf" && !aceptaAvisoPdf())
        return;
    const std::optional<QString> ruta = panelDelEscritorio(formato);
    if (!ruta || ruta->isEmpty())
        return;
    abrir(formato, *ruta, false, abrirVentana);
}

void abrirRuta(const QString &ruta, const AbrirVentana &abrirVentana)
{
    const QFileInfo archivo(ruta);
    const QString formato = archivo.suffix().toLower();
    if (!formatoConocido(formato)) {
        alertar(tr("Tavorline Dravelin abre archivos .guion, .fdx, .fountain y .pdf."));
        return;
    }
    if (!archivo.isFile() || !archivo.isReadable()) {
        alertar(tr("No se encontró «%1».").arg(QDir::toNativeSeparators(ruta)));
        return;
    }
    if (formato == u"pdf" && !aceptaAvisoPdf())
        return;
    abrir(formato, archivo.absoluteFilePath(), true, abrirVentana);
}

QCoro::Task<> abrir(QString formato, QString ruta, bool guionEnSuLugar, AbrirVentana abrirVentana)
{
    const QString titulo = QFileInfo(ruta).completeBaseName();
    Navegacion &navegacion = Navegacion::shared();
    const bool local = nuevosEnEsteEquipo();
    // A new script asked for while the file is looked at and its script made waits for it.
    std::optional<Navegacion::Apertura> apertura(std::in_place, navegacion);

    // A ".guion" is the script itself: it opens where it lies, nothing is copied or imported.
    if (formato == u"guion" && (local || guionEnSuLugar)) {
        // Looked at first: a file that cannot be opened leaves the script that is open as it is.
        if (const std::optional<QString> motivo = co_await motivoParaNoAbrir(ruta)) {
            alertar(*motivo);
            co_return;
        }
        navegacion.setGuion(u"archivo:"_s + QFileInfo(ruta).absoluteFilePath());
        apertura.reset();
        abrirVentana(u"principal"_s);
        co_return;
    }

    // Looked at before anything is made: a file that cannot be imported leaves no empty script
    // behind.
    if (const std::optional<QString> motivo = co_await motivoParaNoImportar(formato, ruta)) {
        alertar(*motivo);
        co_return;
    }
    // Nor is anything made for a script shown that cannot be left: it stays, and the window has
    // said why.
    if (!navegacion.dejarGuion())
        co_return;

    QString codigo;
    if (local) {
        try {
            codigo = GuardadoLocal::nuevo(QString(), titulo);
        } catch (const std::exception &fallo) {
            alertar(descripcion(fallo));
            co_return;
        }
        AvisoSinCuenta::avisar();
    } else {
        Cuenta &cuenta = Cuenta::shared();
        try {
            codigo = co_await cuenta.cliente().nuevoGuion();
        } catch (const std::exception &fallo) {
            alertar(descripcion(fallo));
            co_return;
        }
        // The script keeps the service's title when this fails; the import goes ahead.
        try {
            co_await cuenta.cliente().cambiarGuion(codigo, cambioDeTitulo(titulo));
        } catch (const std::exception &fallo) {
            qCInfo(registro) << "el guion importado guarda el título del servicio:" << fallo.what();
        }
    }

    // The import is in place before the script is chosen: the editor that opens for the new
    // code looks for it as soon as its session is open.
    // Named for the new code, so that no other script's window takes it: the script stays on its
    // way until its window has ended the import.
    navegacion.setImportarAlAbrir(
        Navegacion::Importacion {formato, QUrl::fromLocalFile(ruta), codigo});
    navegacion.setGuion(codigo);
    apertura.reset();
    abrirVentana(u"principal"_s);
    co_await Biblioteca::shared().cargar();
}

bool nuevosEnEsteEquipo()
{
    return GuardadoLocal::activo() || !Cuenta::shared().conSesion();
}

double acercar(double zoom)
{
    return pasoDeZoom(zoom, 10);
}

double alejar(double zoom)
{
    return pasoDeZoom(zoom, -10);
}

} // namespace Comandos
