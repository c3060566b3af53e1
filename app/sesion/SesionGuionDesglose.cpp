// Changes of the production tools: breakdown data and the catalogue, cast sheets. None of them
// goes through the text view; each becomes one core update that is queued, sent and kept in the
// offline copy like a typed edit.

#include "SesionGuion.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/LecturaJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QStringList textosDe(const QList<Renglon> &renglones)
{
    QStringList textos;
    textos.reserve(renglones.size());
    for (const Renglon &renglon : renglones)
        textos.append(renglon.texto());
    return textos;
}

QJsonArray arregloDe(const QList<QJsonObject> &registros)
{
    QJsonArray arreglo;
    for (const QJsonObject &registro : registros)
        arreglo.append(registro);
    return arreglo;
}

} // namespace

void SesionGuion::cambiarDesglose(const CambioDesglose &cambio)
{
    // Text typed in the last moments must be in the lines the change starts from, and in the
    // core before the change: lines the core lacks would otherwise go in compared, not as typed.
    // While the core refuses them the change waits with them (the notice says why).
    if (!entregarAntesDeCambiarNucleo() || m_soloLectura)
        return;

    QList<Renglon> lineas = m_renglones;
    QList<QJsonObject> catalogo = catalogoDesglose();
    if (!cambio(lineas, catalogo))
        return;

    // Lines the change touched reach the view at once, as any change that is not the view's; a
    // change of their text raises the version the tools that follow the text listen to.
    const bool otroTexto = textosDe(lineas) != textosDe(m_renglones);
    const bool otrasLineas = lineas != m_renglones;
    editarDesglose(std::move(lineas), catalogo);
    if (otroTexto)
        subirVersionRemota();
    else if (otrasLineas)
        mostrarEnEditor();
}

void SesionGuion::editarDesglose(QList<Renglon> lineas, const QList<QJsonObject> &catalogo)
{
    if (!m_documento)
        return;
    setRenglones(std::move(lineas));

    std::optional<QString> actualizacion;
    try {
        NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
        actualizacion
            = n.editarDesglose(*m_documento, elementosDe(m_renglones), arregloDe(catalogo));
    } catch (const Error &error) {
        setAviso(error.descripcion());
        return;
    }
    if (!actualizacion)
        return;

    m_catalogo = catalogo;
    encolarCambio(*actualizacion);
    ++m_versionDesglose;
    Q_EMIT versionDesgloseCambiada();
}

void SesionGuion::editarReparto(const QList<QJsonObject> &cambios)
{
    if (m_soloLectura || !m_documento)
        return;

    std::optional<QString> actualizacion;
    try {
        NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
        actualizacion = n.editarReparto(*m_documento, arregloDe(cambios));
    } catch (const Error &error) {
        setAviso(error.descripcion());
        return;
    }
    if (!actualizacion)
        return;

    m_catalogo.reset();
    encolarCambio(*actualizacion);
    ++m_versionReparto;
    Q_EMIT versionRepartoCambiada();
}

void SesionGuion::encolarCambio(const QString &actualizacion)
{
    m_cola.encolar(actualizacion);
    guardarLocal(false);
    setSinEnviar(true);
    // Detached: changes made meanwhile coalesce into the send loop that is already running.
    enviar();
    programarGuardado();
}

std::optional<QJsonValue> SesionGuion::catalogoDelNucleo() const
{
    NucleoColaboracion *n = nucleo();
    if (!m_documento || !n)
        return std::nullopt;
    QByteArray contenido;
    try {
        contenido = n->contenido(*m_documento);
    } catch (const Error &) {
        // Readers of the catalogue show it empty; the next change reads it again.
        return std::nullopt;
    }
    const QJsonDocument documento = QJsonDocument::fromJson(contenido);
    if (!documento.isObject())
        return std::nullopt;
    return documento.object().value(QStringLiteral("catalogo"));
}

QList<QJsonObject> SesionGuion::catalogoDesglose() const
{
    if (!m_documento)
        return {};
    if (m_catalogo)
        return *m_catalogo;
    const std::optional<QJsonValue> valor = catalogoDelNucleo();
    if (!valor)
        return {};
    m_catalogo = LecturaJson::objetos(*valor).value_or(QList<QJsonObject>());
    return *m_catalogo;
}

void SesionGuion::seguirCatalogo(const QByteArray &contenido)
{
    // The content just read into lines was split record by record: the catalogue is the text
    // after them, and the records need not be parsed again to reach it.
    QByteArray leido = contenido;
    const std::optional<ListaRegistros> &lista = m_contenidoLeido.lista;
    const QByteArray trasElementos = QByteArrayLiteral(",\"catalogo\":");
    if (lista && lista->texto().constData() == contenido.constData()
        && lista->texto().size() == contenido.size()
        && QByteArrayView(contenido).sliced(lista->fin()).startsWith(trasElementos)) {
        leido = QByteArrayLiteral("{\"catalogo\":");
        leido.append(QByteArrayView(contenido).sliced(lista->fin() + trasElementos.size()));
    }
    const QJsonDocument documento = QJsonDocument::fromJson(leido);
    const QList<QJsonObject> catalogo
        = LecturaJson::objetos(documento.object().value(QStringLiteral("catalogo")))
              .value_or(QList<QJsonObject>());
    const bool otro = m_catalogo && *m_catalogo != catalogo;
    m_catalogo = catalogo;
    if (!otro)
        return;
    ++m_versionDesglose;
    Q_EMIT versionDesgloseCambiada();
}

bool SesionGuion::tieneCatalogo() const
{
    const std::optional<QJsonValue> valor = catalogoDelNucleo();
    return valor && valor->isArray() && !valor->toArray().isEmpty();
}

void SesionGuion::setDisponibilidad(Disponibilidad disponibilidad)
{
    asignar(m_disponibilidad, std::move(disponibilidad), &SesionGuion::disponibilidadCambiada);
}
