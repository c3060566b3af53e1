// Turning the consultant's proposals into changes of the script: an action through the
// collaboration core (and, for the few kinds the core leaves to the application, the settings,
// the structures library or the title), a rewrite replaced by one of its versions, the request
// for other versions, and the signature of the changed scenes the writer dismissed.

#include "Corvalis.h"

#include "colaboracion/ErrorJS.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/RegistrosProduccion.h"
#include "sesion/BibliotecaEstructuras.h"
#include "sesion/SesionGuion.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Beyond 2^53 a double no longer holds every whole number.
constexpr double mayorEntero = 9007199254740992.0;

// A number's whole part (a fraction dropped); 0 for anything that is not a number.
qint64 entero(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return 0;
    return qint64(std::clamp(std::trunc(valor.toDouble()), -mayorEntero, mayorEntero));
}

// A value as plain text: a text unchanged, a number in its shortest decimal form (12, 12.5),
// anything else empty.
QString comoTexto(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    if (!valor.isDouble())
        return QString();
    const double numero = valor.toDouble();
    if (std::trunc(numero) == numero && std::abs(numero) < mayorEntero)
        return QString::number(qint64(numero));
    return QString::number(numero, 'g', QLocale::FloatingPointShortest);
}

QString textoEn(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// A list of texts; anything else, a list holding something else included, counts as empty.
QStringList textos(const QJsonValue &valor)
{
    QStringList lista;
    for (const QJsonValue &uno : valor.toArray()) {
        if (!uno.isString())
            return {};
        lista.append(uno.toString());
    }
    return lista;
}

// A list of records; none when it is not a list or holds anything else.
std::optional<QList<QJsonObject>> registros(const QJsonValue &valor)
{
    if (!valor.isArray())
        return std::nullopt;
    QList<QJsonObject> lista;
    for (const QJsonValue &uno : valor.toArray()) {
        if (!uno.isObject())
            return std::nullopt;
        lista.append(uno.toObject());
    }
    return lista;
}

// Absent counts as JSON null, as the service expects for a value not chosen.
QJsonValue oNulo(const QJsonValue &valor)
{
    return valor.isUndefined() ? QJsonValue(QJsonValue::Null) : valor;
}

QString noSeHacerlo()
{
    return Corvalis::tr("No sé hacer eso.");
}

// Without the session the side effect has nowhere to go: a window closed meanwhile.
SesionGuion &abierta(const QPointer<SesionGuion> &sesion)
{
    if (!sesion)
        throw Error(noSeHacerlo());
    return *sesion;
}

// The running time a structure proposes, set when the script has none yet. The text to append
// to the structure's sentence: empty unless the session now holds those minutes, since a refusal
// of the service puts the old value back without throwing (it becomes the session's notice).
QCoro::Task<QString> pasoDeDuracion(QJsonObject accion, QPointer<SesionGuion> sesion)
{
    const QJsonValue duracion = accion.value(u"duracion");
    if (abierta(sesion).duracionMinutos() || !duracion.isDouble() || duracion.toDouble() < 1)
        co_return QString();
    // Ten thousand hours: anything longer is no running time, and would not fit an int.
    const int minutos = int(std::min(std::trunc(duracion.toDouble()), 600000.0));
    co_await sesion->cambiarDuracion(minutos);
    if (abierta(sesion).duracionMinutos() != minutos)
        co_return QString();
    co_return u' ' + Corvalis::tr("Duración del guion: %1 min.").arg(minutos);
}

} // namespace

bool Corvalis::hecho(const QJsonObject &resultado)
{
    return resultado.value(u"ok") == QJsonValue(true);
}

void Corvalis::contarLoEscrito(SesionGuion &deLaVentana)
{
    Q_EMIT deLaVentana.textoAjenoPorEntrar();
}

void Corvalis::adoptarCambio(SesionGuion &deLaVentana, const QJsonObject &resultado)
{
    const QJsonValue actualizacion = resultado.value(u"actualizacion");
    deLaVentana.adoptarDelNucleo(actualizacion.isString() ? std::optional(actualizacion.toString())
                                                          : std::nullopt);
    Q_EMIT deLaVentana.textoAjenoEntrado();
}

QCoro::Task<> Corvalis::aplicar(QJsonObject m)
{
    QPointer<Corvalis> yo(this);
    // 1. Nothing to apply it to, or an application already on its way.
    const QPointer<SesionGuion> deLaVentana = sesion;
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    if (!deLaVentana || !deLaVentana->documento() || !nucleo || enviando)
        co_return;
    // 2.
    const QJsonValue accionValor = m.value(u"datos").toObject().value(u"accion");
    if (!accionValor.isObject())
        co_return;
    const QJsonObject accion = accionValor.toObject();
    // 3.
    if (deLaVentana->soloLectura()) {
        Escritorio::actual().alertar(tr("Sólo quien puede editar el guion puede aplicarlo."));
        co_return;
    }
    // 4-5. The core's document must hold every keystroke before it changes.
    enviando = true;
    deLaVentana->vaciarEditorSiHay();
    // The writer's words so far are counted now: the tracker counts against the core's
    // document, which the call below already changes, so a confirmation after it would count the
    // consultant's words as the writer's.
    contarLoEscrito(*deLaVentana);

    // 6.
    const std::optional<qint64> pasoAntes = deLaVentana->ultimoPaso();
    QJsonObject resultado;
    try {
        resultado = nucleo->accionCorvalis(*deLaVentana->documento(), accion,
                                           deLaVentana->datosConfiguracion());
    } catch (const Error &fallo) {
        Escritorio::actual().alertar(fallo.descripcion());
        enviando = false;
        co_return;
    }
    // 7-8. The same text tells a success and the core's refusal.
    const QString dicho = mensaje(resultado);
    if (!hecho(resultado)) {
        Escritorio::actual().alertar(dicho);
        enviando = false;
        co_return;
    }

    // 9. Work outside the document; the document is not touched on this road.
    if (resultado.value(u"clave") == QJsonValue(u"efecto"_s)) {
        QString hecho;
        try {
            hecho = co_await efecto(accion, deLaVentana);
        } catch (const Error &fallo) {
            if (!yo)
                co_return;
            Escritorio::actual().alertar(fallo.descripcion());
            enviando = false;
            co_return;
        }
        if (!yo)
            co_return;
        co_await resolver(m, u"accion"_s);
        if (!yo)
            co_return;
        if (m_ventana)
            m_ventana->avisar(hecho);
        enviando = false;
        co_return;
    }

    // 10.2-10.3. The core changed the document: the session adopts it as an edit, and the new
    // text becomes the word count's baseline.
    adoptarCambio(*deLaVentana, resultado);
    recordarPaso(*deLaVentana, pasoAntes, m, u"accion"_s);
    // 10.4. The caret goes to the changed line once the adopted text has reached the view.
    const QJsonValue escenaId = resultado.value(u"escenaId");
    if (escenaId.isString() && m_ventana) {
        QTimer::singleShot(0, this, [this, id = escenaId.toString()] {
            if (m_ventana)
                m_ventana->ir(id);
        });
    }
    // 10.5-10.6.
    co_await resolver(m, u"accion"_s);
    if (!yo)
        co_return;
    if (m_ventana)
        m_ventana->avisar(dicho);
    enviando = false;
}

QCoro::Task<QString> Corvalis::efecto(QJsonObject accion, QPointer<SesionGuion> deLaVentana)
{
    const QString tipo = textoEn(accion, u"tipo");
    const QString nombre = textoEn(accion, u"nombre");

    if (tipo == u"estructura") {
        // The running time first, then the settings: a failure of the second keeps the first.
        const QString sufijo = co_await pasoDeDuracion(accion, deLaVentana);
        const QJsonObject cambios {
            {u"estructura_narrativa"_s, oNulo(accion.value(u"estructura"))},
            {u"estructura_narrativa_personalizada_id"_s, QJsonValue(QJsonValue::Null)}};
        co_await abierta(deLaVentana).cambiarConfiguracion(cambios);
        co_return tr("Estructura narrativa: %1.").arg(nombre) + sufijo;
    }

    if (tipo == u"estructura_nueva") {
        // 1. A single lane is no set of lanes.
        const std::optional<QList<QJsonObject>> lineas = registros(accion.value(u"lineas"));
        std::optional<QList<QJsonObject>> carriles;
        if (lineas && lineas->size() >= 2)
            carriles = lineas;
        QList<QJsonObject> puntos;
        for (const QJsonValue &punto : accion.value(u"puntos").toArray()) {
            if (punto.isObject())
                puntos.append(punto.toObject());
        }
        // 2-3. The library is the service's list even when the reply names no new structure.
        const EstructuraGuardada guardada = co_await Cuenta::shared().cliente().guardarEstructura(
            std::nullopt, nombre, puntos, carriles);
        abierta(deLaVentana).estructuras().ponerBiblioteca(guardada.biblioteca);
        // 4.
        if (!guardada.id)
            throw ErrorJS(tr("No se pudo crear la estructura."));
        // 5-6.
        const QString sufijo = co_await pasoDeDuracion(accion, deLaVentana);
        const QJsonObject cambios {{u"estructura_narrativa"_s, u"personalizada"_s},
                                   {u"estructura_narrativa_personalizada_id"_s, *guardada.id}};
        co_await abierta(deLaVentana).cambiarConfiguracion(cambios);
        co_return tr("Se creó la estructura «%1» y quedó activa.").arg(nombre) + sufijo;
    }

    // The title: only an action that says so, with a name to give. A local script's code is a
    // path on this machine, which never goes to the service.
    const QString codigo = abierta(deLaVentana).codigo();
    if (tipo != u"titulo" || nombre.trimmed().isEmpty() || !SesionGuion::esCodigoServicio(codigo))
        throw Error(noSeHacerlo());
    const QJsonObject cambios {{u"titulo"_s, nombre}};
    co_await Cuenta::shared().cliente().cambiarGuion(codigo, cambios);
    co_await abierta(deLaVentana).adoptarTitulo(nombre);
    co_return tr("El guion ahora se llama «%1».").arg(nombre);
}

QString Corvalis::mensaje(const QJsonObject &resultado)
{
    const QJsonObject datos = resultado.value(u"datos").toObject();
    const qint64 cuenta = entero(datos.value(u"count"));
    const auto valor = [&datos](QStringView clave) {
        return comoTexto(datos.value(clave));
    };
    const QJsonValue claveValor = resultado.value(u"clave");
    if (!claveValor.isString())
        return noSeHacerlo();
    const QString clave = claveValor.toString();

    if (clave == u"renombrado")
        return tr("«%1» ahora es «%2» (%n renglones). Puedes deshacerlo con Ctrl+Z.", nullptr,
                  int(cuenta))
            .arg(valor(u"anterior"), valor(u"nuevo"));
    if (clave == u"yaNoAparece")
        return tr("Ya no aparece «%1» en el guion.").arg(valor(u"nombre"));
    if (clave == u"escenaNoExiste")
        return tr("La escena %1 ya no existe.").arg(valor(u"numero"));
    if (clave == u"escenaNueva")
        return tr("Se agregó la escena. Puedes deshacerlo con Ctrl+Z.");
    if (clave == u"escenasNuevas")
        return tr("Se agregaron %1 escenas. Puedes deshacerlo con Ctrl+Z.").arg(cuenta);
    if (clave == u"reescrita")
        return tr("Se reescribió la escena %1. Puedes deshacerlo con Ctrl+Z.")
            .arg(valor(u"numero"));
    if (clave == u"notas") {
        return cuenta == 1 ? tr("Se dejó la nota en la escena.")
                           : tr("Se dejaron %1 notas en las escenas.").arg(cuenta);
    }
    if (clave == u"escenasNoExisten")
        return tr("Esas escenas ya no existen.");
    if (clave == u"reparto")
        return tr("Reparto actualizado: %1 nuevos, %2 con descripción.")
            .arg(QString::number(entero(datos.value(u"nuevos"))),
                 QString::number(entero(datos.value(u"descritos"))));
    if (clave == u"repartoYaEstaba")
        return tr("Esos personajes ya estaban en el Reparto, con su descripción.");
    if (clave == u"dialogos")
        return tr("%1 diálogos ajustados. Puedes deshacerlo con Ctrl+Z.").arg(cuenta);
    if (clave == u"dialogosYaNo")
        return tr("Esos diálogos ya no están como estaban en el guion.");
    if (clave == u"reemplazado")
        return tr("Se reemplazó con la versión %1. Puedes deshacerlo con Ctrl+Z.")
            .arg(valor(u"numero"));
    if (clave == u"versionYaNo")
        return tr("Esa versión ya no está.");
    if (clave == u"pasajeCambio")
        return tr("Ese pasaje cambió desde que se lo pediste al Corvalis: elígelo otra vez.");
    return noSeHacerlo();
}

QCoro::Task<> Corvalis::reemplazar(QJsonObject m, qint64 indice)
{
    QPointer<Corvalis> yo(this);
    // 1.
    const QPointer<SesionGuion> deLaVentana = sesion;
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    const QJsonValue reescritura = m.value(u"datos").toObject().value(u"reescritura");
    if (!deLaVentana || !deLaVentana->documento() || !nucleo || !reescritura.isObject())
        co_return;
    // 2.
    if (deLaVentana->soloLectura()) {
        Escritorio::actual().alertar(tr("Sólo quien puede editar el guion puede reemplazarlo."));
        co_return;
    }
    // 3-4. A failure of the core says nothing: the versions stay offered. The writer's words
    // are counted before the core changes its document, as for an action.
    deLaVentana->vaciarEditorSiHay();
    contarLoEscrito(*deLaVentana);
    const std::optional<qint64> pasoAntes = deLaVentana->ultimoPaso();
    QJsonObject resultado;
    try {
        resultado = nucleo->reemplazarConVersion(*deLaVentana->documento(), reescritura.toObject(),
                                                 indice);
    } catch (const Error &) {
        co_return;
    }
    // 5-6.
    const QString dicho = mensaje(resultado);
    if (!hecho(resultado)) {
        Escritorio::actual().alertar(dicho);
        co_return;
    }
    adoptarCambio(*deLaVentana, resultado);
    recordarPaso(*deLaVentana, pasoAntes, m, u"reescritura"_s);
    co_await resolver(m, u"reescritura"_s);
    if (yo && m_ventana)
        m_ventana->avisar(dicho);
}

QCoro::Task<> Corvalis::afinar(QJsonObject m, std::optional<QString> indicacion)
{
    // 1.
    const QJsonValue valor = m.value(u"datos").toObject().value(u"reescritura");
    if (!valor.isObject())
        co_return;
    const QJsonObject reescritura = valor.toObject();

    // 2. The passage as it stood when the rewrite was asked for.
    QJsonArray renglones;
    for (const QJsonValue &original : reescritura.value(u"original").toArray()) {
        const QJsonObject linea = original.toObject();
        const QString tipo = textoEn(linea, u"tipo");
        renglones.append(QJsonObject {{u"id"_s, textoEn(linea, u"id")},
                                      {u"tipo"_s, tipo.isEmpty() ? u"action"_s : tipo},
                                      {u"texto"_s, textoEn(linea, u"texto")}});
    }
    const QJsonObject pasaje {{u"renglones"_s, renglones},
                              {u"parcial"_s, oNulo(reescritura.value(u"parcial"))},
                              {u"escenaId"_s, oNulo(reescritura.value(u"escenaId"))}};

    // 3-4.
    seleccion = std::nullopt;
    const QJsonValue tipo = reescritura.value(u"tipo");
    QStringList etiquetas;
    if (indicacion && !indicacion->isEmpty())
        etiquetas.append(*indicacion);
    pedido
        = Pedido {tipo.isString() ? tipo.toString() : u"reescribir"_s, pasaje, std::move(etiquetas),
                  id(m.value(u"id")), textoEn(reescritura, u"indicaciones")};

    // 5. Without an instruction the request waits for the writer's own words.
    if (indicacion)
        co_await enviarReescritura(false);
}

QString Corvalis::firmaCambios() const
{
    const std::optional<QJsonObject> diagnostico = this->diagnostico();
    if (!diagnostico)
        return QString();
    const QJsonValue cambiosValor = diagnostico->value(u"cambios");
    if (!cambiosValor.isObject())
        return QString();
    const QJsonObject cambios = cambiosValor.toObject();
    const QStringList tocadas
        = textos(cambios.value(u"cambiadas")) + textos(cambios.value(u"nuevas"));
    return comoTexto(diagnostico->value(u"id")) + u':' + tocadas.join(u',') + u'|'
        + textos(cambios.value(u"borradas")).join(u',');
}

void Corvalis::descartarCambios()
{
    const QString firma = firmaCambios();
    cambiosDescartados = firma;
    QSettings().setValue(claveDescartados + codigo(), firma);
}
