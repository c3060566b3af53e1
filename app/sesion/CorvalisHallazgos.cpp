// The findings of the consultant's diagnosis against the script as it is now, the writer's votes
// on them, the season findings written as notes through the collaboration core, and the
// proposals of a message that the writer has dealt with.

#include "Corvalis.h"

#include "colaboracion/ErrorJS.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A list of texts; anything else, a list holding something else included, is none.
std::optional<QStringList> textos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return std::nullopt;
    QStringList lista;
    for (const QJsonValue &uno : valor.toArray()) {
        if (!uno.isString())
            return std::nullopt;
        lista.append(uno.toString());
    }
    return lista;
}

QSet<QString> conjuntoDe(const QJsonValue &valor)
{
    const QStringList lista = textos(valor).value_or(QStringList());
    return QSet<QString>(lista.cbegin(), lista.cend());
}

// The line ids of the scenes a finding names; entries without a text "id" name none.
QStringList escenasDe(const QJsonObject &hallazgo)
{
    QStringList ids;
    for (const QJsonValue &escena : hallazgo.value(u"escenas").toArray()) {
        const QJsonValue id = escena.toObject().value(u"id");
        if (id.isString())
            ids.append(id.toString());
    }
    return ids;
}

// The proposals of a message marked as dealt with.
QStringList resueltasDe(const QJsonObject &mensaje)
{
    return textos(mensaje.value(u"datos").toObject().value(u"resueltas")).value_or(QStringList());
}

} // namespace

QList<QJsonObject> Corvalis::hallazgos(bool archivados) const
{
    QList<QJsonObject> lista;
    const std::optional<QJsonObject> diagnostico = this->diagnostico();
    if (!diagnostico || !sesion)
        return lista;
    // The scenes as they stand now: a deleted heading archives its findings without a new
    // analysis, and one that comes back with its id brings them back.
    QSet<QString> existentes;
    for (const Renglon &renglon : sesion->renglones()) {
        if (renglon.tipo == u"scene_heading")
            existentes.insert(renglon.id);
    }
    const QStringList cambiadas
        = textos(diagnostico->value(u"cambios").toObject().value(u"cambiadas"))
              .value_or(QStringList());

    const QJsonArray todos
        = diagnostico->value(u"resultado").toObject().value(u"hallazgos").toArray();
    for (const QJsonValue &valor : todos) {
        if (!valor.isObject())
            continue;
        QJsonObject hallazgo = valor.toObject();
        const QStringList escenas = escenasDe(hallazgo);
        const bool vigente = escenas.isEmpty()
            || std::any_of(escenas.cbegin(), escenas.cend(),
                           [&](const QString &id) { return existentes.contains(id); });
        if (vigente == archivados)
            continue;
        const bool porRevisar
            = std::any_of(escenas.cbegin(), escenas.cend(),
                          [&](const QString &id) { return cambiadas.contains(id); });
        hallazgo.insert(u"porRevisar"_s, porRevisar);
        lista.append(hallazgo);
    }
    return lista;
}

QCoro::Task<> Corvalis::votar(QJsonObject hallazgo, int voto)
{
    std::optional<QJsonObject> diagnostico = this->diagnostico();
    if (!diagnostico)
        co_return;
    const QJsonValue resultadoValor = diagnostico->value(u"resultado");
    const std::optional<qint64> numero = id(diagnostico->value(u"id"));
    const QJsonValue hallazgoId = hallazgo.value(u"id");
    if (!resultadoValor.isObject() || !numero || !hallazgoId.isString())
        co_return;
    const QString suyo = hallazgoId.toString();

    // The same thumb again withdraws the vote; the other one turns it round.
    const QJsonValue actual = hallazgo.value(u"voto");
    const int nuevo = actual.isDouble() && actual.toDouble() == voto ? 0 : voto;

    // Every copy of the finding in the record shows the vote at once.
    QJsonObject resultado = resultadoValor.toObject();
    QJsonArray lista = resultado.value(u"hallazgos").toArray();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        QJsonObject uno = lista.at(i).toObject();
        if (!lista.at(i).isObject() || uno.value(u"id") != QJsonValue(suyo))
            continue;
        uno.insert(u"voto"_s, nuevo);
        lista[i] = uno;
    }
    resultado.insert(u"hallazgos"_s, lista);
    diagnostico->insert(u"resultado"_s, resultado);
    if (std::optional<QJsonObject> registro = cv.value()) {
        registro->insert(u"diagnostico"_s, *diagnostico);
        cv = registro;
    }

    // The request needs the script's code on the service.
    if (!sesion || !SesionGuion::esCodigoServicio(sesion->codigo()))
        co_return;
    const QString ruta
        = this->ruta() + u"/diagnosticos/"_s + QString::number(*numero) + u"/votos"_s;
    const QJsonObject cuerpo {{u"hallazgo"_s, suyo}, {u"voto"_s, nuevo}};
    // What the service answers changes nothing: the vote shown stays until the next load.
    try {
        co_await Cuenta::shared().cliente().nexvia(u"POST"_s, ruta, cuerpo);
    } catch (const Error &) { }
}

QList<QJsonObject> Corvalis::hallazgosTemporada() const
{
    QList<QJsonObject> lista;
    const std::optional<QJsonObject> temporada = this->temporada();
    if (!temporada)
        return lista;
    for (const QJsonValue &hallazgo : temporada->value(u"hallazgos").toArray()) {
        if (hallazgo.isObject())
            lista.append(hallazgo.toObject());
    }
    return lista;
}

QString Corvalis::claveTemporada(const QJsonObject &hallazgo)
{
    const QJsonValue valor = hallazgo.value(u"id");
    if (valor.isString())
        return valor.toString();
    if (!valor.isDouble())
        return QString();
    // As the core writes a number: whole ones in plain digits, others in their shortest form.
    const double numero = valor.toDouble();
    if (std::trunc(numero) == numero && std::abs(numero) < 9007199254740992.0)
        return QString::number(qint64(numero));
    return QString::number(numero, 'g', QLocale::FloatingPointShortest);
}

bool Corvalis::puedeSerNota(const QJsonObject &hallazgo) const
{
    if (!sesion || sesion->soloLectura())
        return false;
    const QString clave = claveTemporada(hallazgo);
    const NotasTemporada &notas = notasTemporada.value();
    return !notas.ya.contains(clave) && notas.conEscena.contains(clave);
}

void Corvalis::notasDeTemporada(const QList<QJsonObject> &agregar)
{
    const std::optional<QJsonObject> temporada = this->temporada();
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    if (!temporada || !sesion || !sesion->documento() || !nucleo)
        return;
    QStringList claves;
    for (const QJsonObject &hallazgo : agregar)
        claves.append(claveTemporada(hallazgo));

    // A reader's window only asks: the notes of the season keep the state they have.
    if (!sesion->entregarAntesDeCambiarNucleo())
        return;
    QJsonObject resultado;
    try {
        resultado = nucleo->notasTemporada(*sesion->documento(), *temporada, claves,
                                           !sesion->soloLectura(), tr("Temporada · :titulo"),
                                           tr("Pregunta: :pregunta"));
    } catch (const ErrorJS &) {
        return;
    }
    if (resultado.value(u"cambia") == QJsonValue(true)) {
        const QJsonValue actualizacion = resultado.value(u"actualizacion");
        sesion->adoptarDelNucleo(actualizacion.isString() ? std::optional(actualizacion.toString())
                                                          : std::nullopt);
    }
    notasTemporada = NotasTemporada {conjuntoDe(resultado.value(u"yaNotas")),
                                     conjuntoDe(resultado.value(u"conEscena"))};
}

QCoro::Task<> Corvalis::resolver(QJsonObject mensaje, QString clave)
{
    const std::optional<qint64> numero = id(mensaje.value(u"id"));
    std::optional<QJsonObject> registro = cv.value();
    if (!numero || !registro)
        co_return;
    QJsonArray lista = registro->value(u"mensajes").toArray();
    qsizetype indice = 0;
    while (
        indice < lista.size()
        && !(lista.at(indice).isObject() && id(lista.at(indice).toObject().value(u"id")) == numero))
        ++indice;
    if (indice == lista.size())
        co_return;

    // Applied again after an undo: the proposal is dealt with once more.
    m_deshechas.remove(Resolucion {*numero, clave});
    // Marked at once; a key already there is listed again.
    QJsonObject elMensaje = lista.at(indice).toObject();
    QJsonObject datos = elMensaje.value(u"datos").toObject();
    QStringList resueltas = resueltasDe(elMensaje);
    resueltas.append(clave);
    datos.insert(u"resueltas"_s, QJsonArray::fromStringList(resueltas));
    elMensaje.insert(u"datos"_s, datos);
    lista[indice] = elMensaje;
    registro->insert(u"mensajes"_s, lista);
    cv = registro;

    if (!sesion || !SesionGuion::esCodigoServicio(sesion->codigo()))
        co_return;
    // Until the service has it, the proposal counts as dealt with here and goes again after
    // each load that lacks it: otherwise the next load would offer it again, and applying it a
    // second time would add its scenes, notes or cast twice.
    const Resolucion resolucion {*numero, clave};
    m_resolucionesPendientes.insert(resolucion);
    co_await enviarResolucion(resolucion);
}

bool Corvalis::resuelta(const QJsonObject &mensaje, const QString &clave) const
{
    const std::optional<qint64> numero = id(mensaje.value(u"id"));
    // The service keeps a key once listed; an undo in this window offers the proposal again.
    if (numero && m_deshechas.contains(Resolucion {*numero, clave}))
        return false;
    if (resueltasDe(mensaje).contains(clave))
        return true;
    return numero && m_resolucionesPendientes.contains(Resolucion {*numero, clave});
}

void Corvalis::recordarPaso(SesionGuion &deLaVentana, std::optional<qint64> antes,
                            const QJsonObject &mensaje, const QString &clave)
{
    const std::optional<qint64> numero = id(mensaje.value(u"id"));
    const std::optional<qint64> paso = deLaVentana.ultimoPaso();
    if (!numero || !paso || paso == antes)
        return;
    m_pasosAplicados.insert(*paso, Resolucion {*numero, clave});
    connect(&deLaVentana, &SesionGuion::historialMovido, this, &Corvalis::alMoverHistorial,
            Qt::UniqueConnection);
}

void Corvalis::alMoverHistorial(const QSet<qint64> &deshechos, const QSet<qint64> &rehechos)
{
    bool cambio = false;
    for (const qint64 paso : deshechos) {
        if (const auto it = m_pasosAplicados.constFind(paso); it != m_pasosAplicados.cend()) {
            m_deshechas.insert(*it);
            cambio = true;
        }
    }
    for (const qint64 paso : rehechos) {
        if (const auto it = m_pasosAplicados.constFind(paso); it != m_pasosAplicados.cend())
            cambio = m_deshechas.remove(*it) || cambio;
    }
    // The cards read `resuelta` when the record changes.
    if (cambio)
        Q_EMIT cvCambiado();
}

void Corvalis::reenviarResoluciones()
{
    if (m_resolucionesPendientes.isEmpty())
        return;
    QHash<qint64, QStringList> enElRegistro;
    for (const QJsonObject &mensaje : mensajes()) {
        if (const std::optional<qint64> numero = id(mensaje.value(u"id")))
            enElRegistro.insert(*numero, resueltasDe(mensaje));
    }
    const QSet<Resolucion> pendientes = m_resolucionesPendientes;
    for (const Resolucion &resolucion : pendientes) {
        if (enElRegistro.value(resolucion.mensaje).contains(resolucion.clave)) {
            m_resolucionesPendientes.remove(resolucion);
            continue;
        }
        // One on its way already answers for this load.
        if (!m_resolucionesEnVuelo.contains(resolucion))
            enviarResolucion(resolucion);
    }
}

QCoro::Task<> Corvalis::enviarResolucion(Resolucion resolucion)
{
    if (!sesion || !SesionGuion::esCodigoServicio(sesion->codigo()))
        co_return;
    QPointer<Corvalis> yo(this);
    const QString ruta = this->ruta() + u"/mensajes/"_s + QString::number(resolucion.mensaje)
        + u"/propuesta-resuelta"_s;
    const QJsonObject cuerpo {{u"clave"_s, resolucion.clave}};
    ++m_resolucionesEnVuelo[resolucion];
    bool hecha = false;
    try {
        co_await Cuenta::shared().cliente().nexvia(u"POST"_s, ruta, cuerpo);
        hecha = true;
    } catch (const Error &) {
        // Nothing shown: the next load that lacks it sends it again.
    }
    if (!yo)
        co_return;
    if (--m_resolucionesEnVuelo[resolucion] <= 0)
        m_resolucionesEnVuelo.remove(resolucion);
    if (hecha)
        m_resolucionesPendientes.remove(resolucion);
}
