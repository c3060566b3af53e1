// Import and export: a file's content replaces the script's (read here, or converted by the
// service), and the core document leaves as the bytes of a script file.

#include "SesionGuion.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Diacriticos.h"
#include "comun/Error.h"
#include "lectores/LectorFdx.h"
#include "lectores/LectorFountain.h"
#include "lectores/LectorGuion.h"
#include "lectores/LectorPdf.h"
#include "modelo/LineasImportadas.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>

#include <QCoroFuture>

#include <climits>

namespace {

// The lines of element records with their text as the view would show it: a record's plain
// text writes a break inside the line as a space, its HTML keeps the break, and the edits against
// the lines the writer saw need the break.
QList<Renglon> lineasDeTexto(NucleoColaboracion &n, const QByteArray &elementos)
{
    const Renglon::TramosDeHtml tramosDeHtml = [&n](const QString &html) {
        std::optional<QByteArray> json;
        try {
            json = n.tramos(html);
        } catch (const Error &) {
            // The line's plain text is all the edits can go by.
        }
        return json ? Tramo::lista(QJsonDocument::fromJson(*json).array()) : std::nullopt;
    };
    QList<Renglon> lineas;
    for (const QJsonValue &valor : QJsonDocument::fromJson(elementos).array())
        lineas.append(Renglon(valor.toObject(), tramosDeHtml));
    return lineas;
}

QString alertaDanado()
{
    return QCoreApplication::translate(
        "SesionGuion", "Error, el archivo no se pudo importar. Probablemente está dañado.");
}
QString alertaPdf()
{
    return QCoreApplication::translate(
        "SesionGuion",
        "Error, el archivo no se pudo importar. Probablemente esté dañado, protegido, o no tenga "
        "texto seleccionable (un PDF escaneado como imagen no se puede leer).");
}
QString alertaPdfSinTexto()
{
    return QCoreApplication::translate("SesionGuion", "No se pudo reconocer texto en este PDF.");
}
// Said once per import: the letters of a file read in another encoding may still be wrong.
QString avisoCodificacion(const QString &ruta, Codificacion::Tipo codificacion)
{
    if (codificacion == Codificacion::Tipo::utf8ConWindows1252)
        return QCoreApplication::translate(
                   "SesionGuion",
                   "«%1» estaba en UTF-8 salvo algunos bytes sueltos, que se leyeron como texto "
                   "Windows-1252 (Latin-1). Si alguna letra no se ve bien, corrígela en el guion.")
            .arg(QFileInfo(ruta).fileName());
    return QCoreApplication::translate("SesionGuion",
                                       "«%1» no estaba en UTF-8: se leyó como texto %2. Si alguna "
                                       "letra no se ve bien, corrígela en el guion.")
        .arg(QFileInfo(ruta).fileName(), Codificacion::nombre(codificacion));
}
QString avisoLocalPorServicio()
{
    return QCoreApplication::translate(
        "SesionGuion", "Este formato sólo se puede importar en un guion de Tavorline.");
}

QByteArray compacto(const QJsonArray &arreglo)
{
    return QJsonDocument(arreglo).toJson(QJsonDocument::Compact);
}

// The file's bytes; throws with the system's description when it cannot be read.
QByteArray leerArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw Error(archivo.errorString());
    QByteArray bytes = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError)
        throw Error(archivo.errorString());
    return bytes;
}

QJsonArray objetosDe(const QJsonValue &valor)
{
    QJsonArray objetos;
    for (const QJsonValue &entrada : valor.toArray()) {
        if (!entrada.isObject())
            return {};
        objetos.append(entrada);
    }
    return objetos;
}

std::optional<int> enteroDe(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return std::nullopt;
    const double numero = valor.toDouble();
    if (numero != double(qint64(numero)) || numero < INT_MIN || numero > INT_MAX)
        return std::nullopt;
    return int(numero);
}

QJsonValue textoOVacio(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isString() ? valor : QJsonValue(QString());
}

QJsonValue textoONulo(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isString() ? valor : QJsonValue(QJsonValue::Null);
}

// What a file read on this machine gives an import: its lines and catalogue as the core takes
// them, its title page and, for a ".guion", the rest of the script's record.
struct Lectura
{
    QByteArray elementos;
    QByteArray catalogo;
    QString portada;
    QJsonObject guion;
    // The encoding a text file was taken to be in, when it did not say (`Codificacion`).
    std::optional<Codificacion::Tipo> codificacion;
    bool danado = false;
};

// The notice an import of `ruta` ends with: the encoding it was taken to be in, if it did not say.
std::optional<QString> avisoDe(const QString &ruta, const Lectura &lectura)
{
    if (!lectura.codificacion)
        return std::nullopt;
    return avisoCodificacion(ruta, *lectura.codificacion);
}

Lectura leerImportado(const QString &formato, const QString &ruta)
{
    Lectura lectura;
    const QByteArray bytes = leerArchivo(ruta);
    if (formato == u"fdx") {
        LectorFdx::Resultado leido = LectorFdx::leer(bytes);
        lectura.elementos = compacto(leido.elementos);
        lectura.portada = std::move(leido.portadaHtml);
    } else if (formato == u"fountain") {
        LectorFountain::Lectura leido = LectorFountain::leerConPortada(bytes);
        lectura.elementos = std::move(leido.registros);
        lectura.portada = std::move(leido.portadaHtml);
        lectura.codificacion = leido.codificacionSupuesta;
    } else {
        lectura.guion = LectorGuion::leer(bytes);
        lectura.elementos = compacto(lectura.guion.take(u"contenido").toArray());
        lectura.catalogo = compacto(lectura.guion.take(u"catalogo").toArray());
    }
    return lectura;
}

// Reads the file on a pool thread: the readers are pure functions, and a long script would
// otherwise stop the window for as long as it takes.
QCoro::Task<Lectura> leerAparte(QString formato, QString ruta)
{
    auto promesa = std::make_shared<QPromise<Lectura>>();
    QFuture<Lectura> futuro = promesa->future();
    promesa->start();
    QThreadPool::globalInstance()->start([promesa, formato, ruta] {
        Lectura lectura;
        try {
            lectura = leerImportado(formato, ruta);
        } catch (const std::exception &) {
            // A file that cannot be read or parsed, or one too large to hold.
            lectura = Lectura {};
            lectura.danado = true;
        }
        promesa->addResult(std::move(lectura));
        promesa->finish();
    });
    co_return co_await futuro;
}

void alertaModalImportacion(const QString &texto)
{
    Escritorio::Aviso caja;
    caja.texto = texto;
    caja.suelto = true;
    Escritorio::actual().avisar(caja);
}

} // namespace

// ---- Import

QCoro::Task<> SesionGuion::abrirImportando(QString formato, QString ruta)
{
    QPointer<SesionGuion> yo(this);
    if (!esLocal() || (formato != u"fdx" && formato != u"fountain")) {
        co_await abrir();
        if (yo && estado().caso == Estado::Caso::listo)
            co_await importar(formato, ruta);
        co_return;
    }
    setImportando(true);
    // The opening needs both the file's lines and the core: the file is read on the pool while
    // the core starts here.
    QCoro::Task<Lectura> leyendo = leerAparte(formato, ruta);
    nucleo();
    const Lectura lectura = co_await std::move(leyendo);
    if (!yo)
        co_return;
    const QString archivo = rutaLocal();
    if (lectura.danado) {
        abrirLocal(archivo);
        setImportando(false);
        alertarImportacion(alertaDanado());
        co_return;
    }
    abrirLocal(archivo, lectura.elementos);
    if (estado().caso != Estado::Caso::listo) {
        setImportando(false);
        co_return;
    }
    // The file still holds the empty script it was made as: the import's end writes it.
    marcarCambiosLocales();
    setSinEnviar(true);

    co_await terminarImportacionLeida(lectura.portada, avisoDe(ruta, lectura));
    if (yo)
        setImportando(false);
}

QCoro::Task<> SesionGuion::importar(QString formato, QString ruta)
{
    if (m_soloLectura || !m_documento)
        co_return;
    QPointer<SesionGuion> yo(this);
    setImportando(true);
    vaciarEditorSiHay();
    m_lineasAlImportar = m_renglones;
    co_await importarFormato(formato, ruta);
    if (!yo)
        co_return;
    m_lineasAlImportar.reset();
    setImportando(false);
}

QCoro::Task<> SesionGuion::importarFormato(QString formato, QString ruta)
{
    if (formato == u"fdx" || formato == u"fountain")
        co_await importarSinServidor(formato, ruta);
    else if (formato == u"guion")
        co_await importarGuion(ruta);
    else
        co_await importarPorServicio(formato, ruta);
}

QCoro::Task<> SesionGuion::importarPorServicio(QString formato, QString ruta)
{
    // A local script has no place on the service to convert into, and its code is a path on this
    // machine that must not travel there.
    if (esLocal()) {
        setAviso(avisoLocalPorServicio());
        co_return;
    }
    QByteArray bytes;
    try {
        bytes = leerArchivo(ruta);
    } catch (const Error &error) {
        setAviso(error.descripcion());
        co_return;
    }
    vaciarEditorSiHay();
    Q_EMIT textoAjenoPorEntrar();

    QPointer<SesionGuion> yo(this);
    QJsonObject respuesta;
    try {
        respuesta
            = co_await cliente().importar(m_codigo, formato, QFileInfo(ruta).fileName(), bytes);
    } catch (const Error &error) {
        if (yo)
            setAviso(error.descripcion());
        co_return;
    }
    if (!yo)
        co_return;

    try {
        if (!m_documento)
            throw ErrorJS(QCoreApplication::translate("SesionGuion", "El guion no está abierto."));
        aplicarImportado(*m_documento, compacto(objetosDe(respuesta.value(u"contenido"))),
                         std::nullopt);
    } catch (const Error &error) {
        setAviso(error.descripcion());
        co_return;
    }

    const QJsonValue titulo = respuesta.value(u"titulo");
    if (titulo.isString() && !titulo.toString().isEmpty())
        setTitulo(titulo.toString());
    const QJsonValue duracion = respuesta.value(u"duracionMinutos");
    if (duracion.isDouble()) {
        const double minutos = qBound(double(INT_MIN), duracion.toDouble(), double(INT_MAX));
        asignar(m_duracionMinutos, std::optional(int(minutos)),
                &SesionGuion::duracionMinutosCambiada);
    }
    const QJsonValue configuracion = respuesta.value(u"configuracion");
    if (configuracion.isObject()) {
        setConfiguracion(configuracion.toObject());
        subirVersionConfiguracion();
    }
    co_await terminarImportacion();
}

QCoro::Task<> SesionGuion::importarSinServidor(QString formato, QString ruta)
{
    QPointer<SesionGuion> yo(this);
    const Lectura lectura = co_await leerAparte(formato, ruta);
    if (!yo)
        co_return;
    if (lectura.danado) {
        alertarImportacion(alertaDanado());
        co_return;
    }
    // The reading ran while the session went on: it may have lost its document or its right to
    // write meanwhile.
    if (m_soloLectura || !m_documento)
        co_return;
    vaciarEditorSiHay();
    Q_EMIT textoAjenoPorEntrar();

    try {
        aplicarImportado(*m_documento, lectura.elementos, std::nullopt);
    } catch (const Error &error) {
        setAviso(error.descripcion());
        co_return;
    }

    co_await terminarImportacionLeida(lectura.portada, avisoDe(ruta, lectura));
}

QCoro::Task<> SesionGuion::terminarImportacionLeida(QString portada,
                                                    std::optional<QString> avisoFinal)
{
    QPointer<SesionGuion> yo(this);
    if (!portada.isEmpty()) {
        try {
            const QJsonObject cambio {{QStringLiteral("portada_html"), portada}};
            co_await cambiarConfiguracion(cambio);
        } catch (const Error &error) {
            if (yo)
                setAviso(error.descripcion());
            co_return;
        }
        if (!yo)
            co_return;
    }
    co_await terminarImportacion();
    if (yo && avisoFinal)
        setAviso(*avisoFinal);
}

QCoro::Task<> SesionGuion::importarGuion(QString ruta)
{
    QPointer<SesionGuion> yo(this);
    const Lectura lectura = co_await leerAparte(QStringLiteral("guion"), ruta);
    if (!yo)
        co_return;
    if (lectura.danado) {
        alertarImportacion(alertaDanado());
        co_return;
    }
    // As for the other formats: the session may have changed while the file was read.
    if (m_soloLectura || !m_documento)
        co_return;
    const QJsonObject &guion = lectura.guion;
    vaciarEditorSiHay();
    Q_EMIT textoAjenoPorEntrar();

    try {
        aplicarImportado(*m_documento, lectura.elementos, lectura.catalogo);
    } catch (const Error &error) {
        setAviso(error.descripcion());
        co_return;
    }

    // The forensic mark is the owner's decision about this script, not something a file brings.
    QJsonObject configuracion = guion.value(u"configuracion").toObject();
    configuracion.remove(QStringLiteral("marca_forense"));
    try {
        co_await cambiarConfiguracion(configuracion);
    } catch (const Error &error) {
        if (yo)
            setAviso(error.descripcion());
        co_return;
    }
    if (!yo)
        co_return;

    const std::optional<int> duracion = enteroDe(guion.value(u"duracionMinutos"));
    if (duracion)
        asignar(m_duracionMinutos, duracion, &SesionGuion::duracionMinutosCambiada);

    QJsonObject detalles {
        {QStringLiteral("autor"), textoOVacio(guion, QStringLiteral("autor"))},
        {QStringLiteral("numeroTratamiento"),
         textoOVacio(guion, QStringLiteral("numeroTratamiento"))},
        {QStringLiteral("formato"), textoONulo(guion, QStringLiteral("formato"))},
        {QStringLiteral("tipoProyecto"), textoONulo(guion, QStringLiteral("tipoProyecto"))}};
    if (duracion)
        detalles.insert(QStringLiteral("duracionMinutos"), *duracion);
    if (!esLocal()) {
        try {
            co_await cliente().cambiarGuion(m_codigo, detalles);
        } catch (const Error &error) {
            if (yo)
                setAviso(error.descripcion());
            co_return;
        }
        if (!yo)
            co_return;
    }
    // The details now hold on the service (or go into the local file with the next save): the
    // session shows them at once rather than after the next opening.
    asignar(m_autor, detalles.value(u"autor").toString(), &SesionGuion::autorCambiado);
    asignar(m_numeroTratamiento, detalles.value(u"numeroTratamiento").toString(),
            &SesionGuion::numeroTratamientoCambiado);
    m_formato = detalles.value(u"formato");
    m_tipoProyecto = detalles.value(u"tipoProyecto");
    if (esLocal())
        marcarCambiosLocales();

    const QJsonValue titulo = guion.value(u"titulo");
    if (titulo.isString() && !titulo.toString().isEmpty() && titulo.toString() != m_titulo) {
        if (esLocal()) {
            setTitulo(titulo.toString());
        } else {
            try {
                const QJsonObject cambio {{QStringLiteral("titulo"), titulo.toString()}};
                co_await cliente().cambiarGuion(m_codigo, cambio);
                if (yo)
                    setTitulo(titulo.toString());
            } catch (const Error &) {
                // The content is in; the script keeps its old title, which the user can change.
            }
            if (!yo)
                co_return;
        }
    }
    co_await terminarImportacion();
}

QCoro::Task<> SesionGuion::importarPdf(QString ruta)
{
    if (m_soloLectura || !m_documento)
        co_return;
    QPointer<SesionGuion> yo(this);
    setImportandoPdf(true);
    setImportando(true);
    vaciarEditorSiHay();
    m_lineasAlImportar = m_renglones;
    co_await importarPaginasPdf(ruta);
    if (!yo)
        co_return;
    m_lineasAlImportar.reset();
    setImportando(false);
    setImportandoPdf(false);
}

QCoro::Task<> SesionGuion::importarPaginasPdf(QString ruta)
{
    QPointer<SesionGuion> yo(this);
    std::optional<QByteArray> paginas;
    QFile archivo(ruta);
    if (archivo.open(QIODevice::ReadOnly)) {
        QByteArray bytes = archivo.readAll();
        archivo.close();
        paginas = co_await LectorPdf::paginasAparte(std::move(bytes));
    }
    if (!yo)
        co_return;

    std::optional<NucleoColaboracion::ImportacionPdf> importacion;
    if (NucleoColaboracion *n = nucleo(); n && paginas) {
        try {
            importacion = n->importarPdf(*paginas);
        } catch (const Error &) {
            // The alert below says the file could not be imported.
        }
    }
    if (!importacion) {
        alertarImportacion(alertaPdf());
        co_return;
    }
    QStringList avisos;
    for (const QString &aviso : std::as_const(importacion->avisos))
        avisos.append(QCoreApplication::translate("SesionGuion", aviso.toUtf8().constData()));

    const QJsonDocument elementos = QJsonDocument::fromJson(importacion->elementos);
    if (!elementos.isArray() || elementos.array().isEmpty()) {
        alertarImportacion(avisos.value(0, alertaPdfSinTexto()));
        co_return;
    }
    // The reading ran while the session went on: it may have lost its document or its right to
    // write meanwhile.
    if (m_soloLectura || !m_documento)
        co_return;

    vaciarEditorSiHay();
    Q_EMIT textoAjenoPorEntrar();
    try {
        aplicarImportado(*m_documento, importacion->elementos, std::nullopt);
    } catch (const Error &error) {
        alertarImportacion(error.descripcion());
        co_return;
    }
    co_await terminarImportacion();
    if (yo && !avisos.isEmpty())
        alertarImportacion(avisos.join(QStringLiteral("\n\n")));
}

void SesionGuion::aplicarImportado(int documento, const QByteArray &elementos,
                                   const std::optional<QByteArray> &catalogo)
{
    NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
    // Into the open script the file's lines go over the script's: a line whose text the file
    // keeps stays the script's line, with its id, its notes and proposals and what another writer
    // changed in it while the file was read. What differs then goes as edits against the lines as
    // they stand, so what another writer types meanwhile in text the file keeps stays where it
    // was typed, and only the lines the file adds, removes or changes get new markers.
    QByteArray registros = elementos;
    QByteArray ediciones;
    if (m_documento && documento == *m_documento) {
        const QList<Renglon> lineas = LineasImportadas::sobre(
            m_lineasAlImportar.value_or(m_renglones), lineasDeTexto(n, elementos), m_renglones);
        registros = elementosDe(lineas);
        if (!m_edicionSinNucleo)
            ediciones = EdicionesTexto::entre(m_renglones, lineas).json();
    }
    const std::optional<QString> actualizacion
        = n.reemplazar(documento, registros, catalogo, ediciones);
    // The imported text is where the script starts, as an opened one is: undo stops there and
    // never takes the script back to what the import replaced (a new script's empty heading).
    n.olvidarHistorial(documento);
    // The import replaced whatever the text view had left for the core to take.
    m_edicionSinNucleo = false;
    m_edicionesSinNucleo = {};
    m_versionSinNucleo.reset();
    m_reintentoEdicion->stop();
    if (actualizacion) {
        m_cola.encolar(*actualizacion);
        guardarLocal(false);
        setSinEnviar(true);
        // From the event loop, so the import's own send at its end is the one that runs the
        // queue and its save follows the sends.
        QTimer::singleShot(0, this, [this] { enviar(); });
    }
    leerContenido();
    subirVersionRemota();
    Q_EMIT textoAjenoEntrado();
}

QCoro::Task<> SesionGuion::terminarImportacion()
{
    co_await volcar();
}

void SesionGuion::alertarImportacion(const QString &texto)
{
    if (m_alertaImportacion)
        m_alertaImportacion(texto);
    else
        alertaModalImportacion(texto);
}

void SesionGuion::setImportandoPdf(bool importando)
{
    asignar(m_importandoPdf, importando, &SesionGuion::importandoPdfCambiado);
}

void SesionGuion::setImportando(bool importando)
{
    asignar(m_importando, importando, &SesionGuion::importandoCambiado);
}

// ---- Export

QJsonObject SesionGuion::datosExportacion() const
{
    QJsonObject configuracion = m_datosConfiguracion;
    // The first page of a script file is its title page: without a stored choice, the page
    // header starts on the second.
    if (!configuracion.contains(u"encabezado_sin_primera_pagina"))
        configuracion.insert(QStringLiteral("encabezado_sin_primera_pagina"), true);
    return {{QStringLiteral("titulo"), m_titulo},
            {QStringLiteral("autor"), m_autor},
            {QStringLiteral("numero_tratamiento"), m_numeroTratamiento},
            {QStringLiteral("formato"), m_formato},
            {QStringLiteral("tipo_proyecto"), m_tipoProyecto},
            {QStringLiteral("duracion_minutos"),
             m_duracionMinutos ? QJsonValue(*m_duracionMinutos) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("config"), configuracion}};
}

QByteArray SesionGuion::exportar(const QString &formato, bool completo)
{
    if (!m_documento)
        throw ErrorJS(QCoreApplication::translate("SesionGuion", "El guion no está abierto."));
    vaciarEditorSiHay();
    const QByteArray datos = QJsonDocument(datosExportacion()).toJson(QJsonDocument::Compact);
    NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
    if (!m_documento)
        throw ErrorJS(QCoreApplication::translate("SesionGuion", "El guion no está abierto."));
    const QString texto = n.exportar(*m_documento, formato, datos, completo);
    if (formato != u"docx")
        return texto.toUtf8();
    const QByteArray::FromBase64Result bytes
        = QByteArray::fromBase64Encoding(texto.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes ? *bytes : QByteArray();
}

QString SesionGuion::nombreArchivo() const
{
    static const QRegularExpression otros(QStringLiteral("[^a-z0-9]+"));
    QString nombre = Diacriticos::quitar(m_titulo).toLower().replace(otros, QStringLiteral("-"));
    qsizetype inicio = 0;
    while (inicio < nombre.size() && nombre.at(inicio) == u'-')
        ++inicio;
    qsizetype fin = nombre.size();
    while (fin > inicio && nombre.at(fin - 1) == u'-')
        --fin;
    nombre = nombre.mid(inicio, fin - inicio);
    return nombre.isEmpty() ? QStringLiteral("guion") : nombre;
}
